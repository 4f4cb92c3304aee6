#!/usr/bin/python3
"""Writes menu_tables_anchor.inc: the anchors of the menu table tests.

The world and synopsis tables are packed here with Python's struct module,
on their own: a 16-byte (world) or 32-byte (synopsis) header holding the
record count at offset 12, then 260-byte and 64-byte little-endian records.
Their rows are also given as the C++ writer's rows, so the test checks that
the writer makes the same bytes. The answers are read back here, apart from
the C++ reader:
- a world place's stage: of the stages k = 0..3 whose threshold (offset
  100 + 4k, signed) the counter reaches, the last whose value is not empty
  (a text whose first byte is not 0 - an id the dictionary lacks reads
  "no string" -, or a picture name); place 7 with event
  bit 1950 set takes stage 3 whatever its value;
- the synopsis of a counter: the last record whose span [first, end)
  (offsets 4 and 8, unsigned) holds it, and every such record seen.

Run from this folder with the system Python:
/usr/bin/python3 menu_tables_anchor.py > menu_tables_anchor.inc
"""
import random
import struct

TEXTS = {}


def c_bytes(data):
    return "{" + ", ".join("0x%02X" % b for b in data) + "}"


def c_string(data):
    return '"' + "".join(chr(b) if 32 <= b < 127 and b not in b'"\\?' else "\\%03o" % b for b in data) + '"'


def world_record(row):
    rec = bytearray(260)
    struct.pack_into("<III", rec, 0, row["id"], row["name"], 0)
    struct.pack_into("<iI", rec, 12, row["region"], len(row["values"]))
    struct.pack_into("<4I", rec, 20, *row["descriptions"])
    for j, v in enumerate(row["values"]):
        struct.pack_into("<i", rec, 36 + 4 * j, v)
    struct.pack_into("<4i", rec, 100, *row["thresholds"])
    for k, p in enumerate(row["pictures"]):
        rec[116 + 32 * k:116 + 32 * k + len(p)] = p
    struct.pack_into("<4I", rec, 244, *row["names"])
    return bytes(rec)


def text(i):
    # The dictionary answers "no string" for an id it does not hold.
    return TEXTS.get(i, b"no string")


def stage(rec, counter, bit1950, value_of):
    place, = struct.unpack_from("<I", rec, 0)
    if place == 7 and bit1950:
        return 3
    chosen = -1
    for k in range(4):
        threshold, = struct.unpack_from("<i", rec, 100 + 4 * k)
        if counter >= threshold and value_of(rec, k) != b"":
            chosen = k
    return chosen


def place_name(rec, k):
    return text(struct.unpack_from("<I", rec, 244 + 4 * k)[0])


def description(rec, k):
    return text(struct.unpack_from("<I", rec, 20 + 4 * k)[0])


def picture(rec, k):
    return rec[116 + 32 * k:116 + 32 * k + 32].split(b"\0")[0]


def main():
    rng = random.Random(89)
    print("// Made by menu_tables_anchor.py; do not edit.")
    # Texts: ids 500-539, a few of them empty.
    for i in range(500, 540):
        TEXTS[i] = b"" if i % 7 == 3 else ("place text %d" % i).encode()
    print("struct AnchorText {\n  uint32_t id;\n  const char* text;\n};")
    print("constexpr AnchorText kAnchorTexts[] = {")
    for i, t in sorted(TEXTS.items()):
        print("    {%d, %s}," % (i, c_string(t)))
    print("};")

    rows = []
    for n in range(12):
        rows.append({
            "id": 7 if n == 5 else n,
            "name": rng.randint(500, 539),
            "region": rng.randint(1, 3),
            "values": [rng.randint(-1, 40) for _ in range(rng.randint(0, 16))],
            "descriptions": [rng.choice([0, rng.randint(500, 539)]) for _ in range(4)],
            "thresholds": sorted(rng.randint(-2000, 3000000) for _ in range(4)) if n % 3 else
                          [rng.randint(-2000, 3000000) for _ in range(4)],
            "pictures": [rng.choice([b"", b"WORLD%02d%d" % (n, k), b"P" * 32]) for k in range(4)],
            "names": [rng.choice([0, rng.randint(500, 539)]) for _ in range(4)],
        })
    image = bytearray(16)
    struct.pack_into("<I", image, 12, len(rows))
    for row in rows:
        image += world_record(row)
    print("inline tools::Bytes WorldAnchorImage() {\n  return tools::Bytes%s;\n}" % c_bytes(image))
    print("inline std::vector<tools::WorldRow> WorldAnchorRows() {\n  std::vector<tools::WorldRow> rows(%d);" %
          len(rows))
    for i, row in enumerate(rows):
        print("  rows[%d] = {%d, %d, %d, {%s}, {%s}, {%s}, {%s}, {%s}};" % (
            i, row["id"], row["name"], row["region"], ", ".join(map(str, row["values"])),
            ", ".join(map(str, row["descriptions"])), ", ".join(map(str, row["thresholds"])),
            ", ".join('std::string(%s, %d)' % (c_string(p), len(p)) for p in row["pictures"]),
            ", ".join(map(str, row["names"]))))
    print("  return rows;\n}")

    print("struct WorldAnswer {\n  int32_t index, counter;\n  bool bit1950;\n"
          "  const char* name;\n  const char* description;\n  const char* picture;\n};")
    print("constexpr WorldAnswer kWorldAnswers[] = {")
    for i in range(len(rows)):
        rec = image[16 + 260 * i:16 + 260 * (i + 1)]
        counters = {-2147483648, -1, 0, 2147483647}
        counters |= {t + d for t in rows[i]["thresholds"] for d in (-1, 0) if -2**31 <= t + d < 2**31}
        for counter in sorted(counters):
            for bit in (False, True):
                if bit and i != 5:
                    continue
                answers = []
                for reader in (place_name, description, picture):
                    k = stage(rec, counter, bit, reader)
                    answers.append(reader(rec, k) if k >= 0 else b"")
                print("    {%d, %s, %s, %s, %s, %s}," % (i, "INT32_MIN" if counter == -2**31 else str(counter), "true" if bit else "false",
                                                        *(c_string(a) for a in answers)))
    print("};")

    spans = []
    for n in range(10):
        first = rng.choice([0, rng.randint(0, 3000000), 2**31 - 5, 2**32 - 100])
        spans.append((n + 1, first, min(first + rng.randint(0, 2000000), 2**32 - 1)))
    syn = bytearray(32)
    struct.pack_into("<I", syn, 12, len(spans))
    for sid, first, end in spans:
        rec = bytearray(64)
        struct.pack_into("<IIIII", rec, 0, sid, first, end, 600 + sid, 700 + sid)
        syn += rec
    print("inline tools::Bytes SynopsisAnchorImage() {\n  return tools::Bytes%s;\n}" % c_bytes(syn))
    print("inline std::vector<tools::SynopsisRow> SynopsisAnchorRows() {\n  return {")
    for sid, first, end in spans:
        print("      {%d, %du, %du, %d, %d, \"\", \"\"}," % (sid, first, end, 600 + sid, 700 + sid))
    print("  };\n}")
    probes = sorted({0, 1, 2**31 - 1, 2**31, 2**32 - 1} | {v for _, f, e in spans for v in (f, e - 1, e)
                                                          if 0 <= v < 2**32})
    print("struct SynopsisAnswer {\n  uint32_t counter;\n  int32_t index;\n  uint32_t seen;\n};")
    print("constexpr SynopsisAnswer kSynopsisAnswers[] = {")
    for c in probes:
        index, seen = 0, 0
        for i, (sid, first, end) in enumerate(spans):
            if first <= c < end:
                index = i
                seen |= 1 << sid
        print("    {%du, %d, 0x%Xu}," % (c, index, seen))
    print("};")


main()
