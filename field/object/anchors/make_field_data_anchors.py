#!/usr/bin/python3
"""Writes field_data_anchors.h: field data files laid out with Python's
struct module (independently of tools/field_data_writer), and the same
files packed into "KWZC" blocks with Python's zlib and lzma, for
field_data_anchors_test.cpp. Run once by hand; the tests read the tables.

  /usr/bin/python3 field/object/anchors/make_field_data_anchors.py
"""
import lzma
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "field_data_anchors.h")


class Strings:
    """The string area: a NUL first (offset 0 is none), equal strings once."""

    def __init__(self):
        self.area = bytearray(b"\0")
        self.where = {}

    def __call__(self, text):
        if not text:
            return 0
        if text not in self.where:
            self.where[text] = len(self.area)
            self.area += text.encode() + b"\0"
        return self.where[text]


def npc_list(rows):
    s = Strings()
    table = b"".join(struct.pack("<QQ8x", s(m), s(p)) for m, p in rows)
    header = struct.pack("<8s4xIII", b"KZRNPCL", 24, len(rows), 24 + len(table))
    return header + table + bytes(s.area)


def npc_messages(lists):
    s = Strings()
    rows, messages = b"", b""
    n = 0
    for ident, msgs in lists:
        rows += struct.pack("<iIII", ident, n, len(msgs), 0)
        for frm, to, text, bits, first, second in msgs:
            messages += struct.pack("<IIII4xhh8xQQ24x", frm, to, text, bits, -1, -1, s(first), s(second))
        n += len(msgs)
    header_size = 32
    rows_at = header_size
    messages_at = rows_at + len(rows)
    strings_at = messages_at + len(messages)
    header = struct.pack("<8s4xIIIII", b"KZRNPCT", rows_at, len(lists), messages_at, n, strings_at)
    return header + rows + messages + bytes(s.area)


def map_objects(objects):
    s = Strings()
    rows, positions = b"", b""
    for i, (name, ident, pos, slots, flags) in enumerate(objects):
        at = s(name)  # the name's string first, then the slots' strings
        kinds = bytes(k for k, _ in slots)
        values = [s(v) if k == 3 else v for k, v in slots]
        rows += struct.pack("<QiI4s4II28x", at, ident, i, kinds, *values, flags)
        positions += struct.pack("<3f", *pos)
    rows_at = 32
    positions_at = rows_at + len(rows)
    strings_at = positions_at + len(positions)
    header = struct.pack("<8s4xIII4xI", b"KZRMOBJ", rows_at, len(objects), positions_at, strings_at)
    return header + rows + positions + bytes(s.area)


def kwzc(method, unpacked, payload):
    block = bytearray(struct.pack("<4sBBxxIIII", b"KWZC", 0, method, 0, unpacked, 0, 0)) + payload
    struct.pack_into("<I", block, 8, len(block))
    return bytes(block)


def pack_zlib(data):
    return kwzc(2, len(data), zlib.compress(data, 9))


def pack_lzma(data):
    # 64 KB blocks, each its own raw LZMA stream (lc 3, lp 0, pb 2, a 64 KB
    # dictionary) after the five property bytes and a table of packed sizes.
    props = struct.pack("<BI", (2 * 5 + 0) * 9 + 3, 65536)
    blocks = [data[i:i + 65536] for i in range(0, len(data), 65536)]
    table, body = b"", b""
    for b in blocks:
        c = lzma.LZMACompressor(format=lzma.FORMAT_RAW,
                                filters=[{"id": lzma.FILTER_LZMA1, "dict_size": 65536, "lc": 3, "lp": 0, "pb": 2}])
        packed = c.compress(b) + c.flush()
        table += struct.pack("<H", len(packed))
        body += packed
    return kwzc(4, len(data), props + table + body)


def c_bytes(name, data):
    lines = ["inline constexpr unsigned char %s[] = {" % name]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join("0x%02x" % b for b in data[i:i + 16]) + ",")
    lines.append("};")
    return lines


npc_list_file = npc_list([("mysd34", "mysd"), ("evet00", "ev"), ("mysd34", "mysd2")])
messages_file = npc_messages([(100, [(0, 10, 500, 4, "wave", ""), (11, 99, 501, 8, "", "bow")]), (-7, [])])
objects_file = map_objects([("door", 10, (1.0, 2.5, -3.0), [(1, 77), (3, "open"), (2, 5), (0, 0)], 0x40),
                            ("box", 11, (4.0, 5.0, 6.0), [(0, 0)] * 4, 0)])

out = ["// Written by make_field_data_anchors.py; do not edit.", "#pragma once", "",
       "namespace field_data_anchors {", ""]
for name, data in [("kNpcList", npc_list_file), ("kMessages", messages_file), ("kMapObjects", objects_file)]:
    out += c_bytes(name, data)
    out += c_bytes(name + "Zlib", pack_zlib(data))
    out += c_bytes(name + "Lzma", pack_lzma(data))
    out.append("")
out.append("}  // namespace field_data_anchors")
with open(OUT, "w") as f:
    f.write("\n".join(out) + "\n")
