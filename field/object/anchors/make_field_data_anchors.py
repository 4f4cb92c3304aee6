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


def npc_list(rows, magic=b"KZRNPCL"):
    s = Strings()
    table = b"".join(struct.pack("<QQ8x", s(m), s(p)) for m, p in rows)
    header = struct.pack("<8s4xIII", magic, 24, len(rows), 24 + len(table))
    return header + table + bytes(s.area)


def param_set(s, name, walk, run, sight):
    return struct.pack("<Qhh4xh50x", s(name), walk, run, sight)


def reaction_set(s, name, chances, bits):
    return struct.pack("<Q1x3B4xI", s(name), *chances, bits)


def npc_common(params, reactions):
    s = Strings()
    p = b"".join(param_set(s, *x) for x in params)
    r = b"".join(reaction_set(s, *x) for x in reactions)
    header = struct.pack("<8s4xIIIII", b"KZRNPSF", 32, len(params), 32 + len(p) + len(r), 32 + len(p), len(reactions))
    return header + p + r + bytes(s.area)


def npc_data(entries, params):
    s = Strings()
    rows, variants = b"", b""
    n = 0
    for ident, name, vs in entries:
        rows += struct.pack("<iQII16x", ident, s(name), n, len(vs))
        n += len(vs)
    for _, _, vs in entries:
        for frm, to, model, pos, bits, facing, mode, pset, turn in vs:
            at = s(model)
            variants += struct.pack("<IIQ3iIh26xQ40xQ4xQ48x", frm, to, at, *pos, bits, facing, s(mode), s(pset), s(turn))
    p = b"".join(param_set(s, *x) for x in params)
    variants_at = 40 + len(rows)
    params_at = variants_at + len(variants) if params else 0
    strings_at = variants_at + len(variants) + len(p)
    header = struct.pack("<8s4x7I", b"KZRNPCF", 40, len(entries), variants_at, n, strings_at, params_at, len(params))
    return header + rows + variants + p + bytes(s.area)


def enemy_data(entries, params, reactions):
    s = Strings()
    rows, variants = b"", b""
    n = 0
    for ident, name, area, vs in entries:
        rows += struct.pack("<iQII8xi4x", ident, s(name), n, len(vs), area)
        n += len(vs)
    for _, _, _, vs in entries:
        for model, pos, bits, weather, pset, rset in vs:
            at = s(model)
            variants += struct.pack("<IIQ3iI2xh2xh40xQQ56x", 0, 0xFFFFFFFF, at, *pos, bits, 100, weather, s(pset),
                                    s(rset))
    p = b"".join(param_set(s, *x) for x in params)
    r = b"".join(reaction_set(s, *x) for x in reactions)
    variants_at = 48 + len(rows)
    params_at = variants_at + len(variants) if params else 0
    reactions_at = variants_at + len(variants) + len(p) if reactions else 0
    strings_at = variants_at + len(variants) + len(p) + len(r)
    header = struct.pack("<8s4x9I", b"KZREPCF", 48, len(entries), variants_at, n, strings_at, params_at, len(params),
                         reactions_at, len(reactions))
    return header + rows + variants + p + r + bytes(s.area)


def enemy_manage(tables):
    s = Strings()
    body, words = b"", []
    for rows in tables:
        words += [40 + len(body), len(rows)]
        body += b"".join(struct.pack("<QB3xi4x", s(name), length, value) for name, length, value in rows)
    header = struct.pack("<8s4x7I", b"KZREPMG", 40 + len(body), *words)
    return header + body + bytes(s.area)


def graph(version, nodes, edges, records, indexes, name, floats, values, flags):
    s = Strings()
    n = b"".join(struct.pack("<I28x", i) for i in range(nodes))
    e = b"".join(struct.pack("<I28x", i) for i in range(edges))
    r = b"".join(struct.pack("<I12x", i) for i in range(records))
    x = b"".join(struct.pack("<I", i) for i in indexes)
    at = 104
    nodes_at, edges_at = at, at + len(n)
    records_at = edges_at + len(e)
    index_at = records_at + len(r)
    strings_at = index_at + len(x)
    name_at = s(name)
    header = struct.pack("<8sI4x4I8xI4xQ2f4I4I4xI", b"KZRGRAF", version, nodes_at, nodes, edges_at, edges, strings_at,
                         name_at, *floats, *values, records_at, records, index_at, len(indexes), flags)
    return header + n + e + r + x + bytes(s.area)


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


def main():
    npc_list_file = npc_list([("mysd34", "mysd"), ("evet00", "ev"), ("mysd34", "mysd2")])
    messages_file = npc_messages([(100, [(0, 10, 500, 4, "wave", ""), (11, 99, 501, 8, "", "bow")]), (-7, [])])
    objects_file = map_objects([("door", 10, (1.0, 2.5, -3.0), [(1, 77), (3, "open"), (2, 5), (0, 0)], 0x40),
                                ("box", 11, (4.0, 5.0, 6.0), [(0, 0)] * 4, 0)])
    ai_list_file = npc_list([("k", "v"), ("j", "w")], b"KZRAIFL")
    common_file = npc_common([("walk", 50, 100, 300), ("run", -1, 2, 3)], [("calm", (1, 2, 3), 9)])
    npc_data_file = npc_data([(100, "bob", [(0, 10, "MAN01", (1, -2, 3), 0x0C, 90, "STAY", "slow", "MAN"),
                                            (11, 99, "MAN02", (4, 5, 6), 0x04, -45, "WALK", "", "")]),
                              (-7, "ann", [])], [("slow", 40, 80, 300)])
    enemy_data_file = enemy_data([(1, "wolf", 3, [("WOLF", (10, 0, -10), 0x8011, 2, "chase", "shy")]),
                                  (2, "bat", 5, [])], [("chase", 1, 2, 3)], [("shy", (4, 5, 6), 0x21)])
    enemy_manage_file = enemy_manage([[("WOLF", 4, 30)], [("BAT", 0, 1), ("RAT", 0, 2)], []])
    graph_file = graph(11000, 2, 1, 3, [7, 9], "field", (1.5, -2.0), (1, 2, 3, 4), 1)

    out = ["// Written by make_field_data_anchors.py; do not edit.", "#pragma once", "",
           "namespace field_data_anchors {", ""]
    for name, data in [("kNpcList", npc_list_file), ("kMessages", messages_file), ("kMapObjects", objects_file),
                       ("kAiList", ai_list_file), ("kNpcCommon", common_file), ("kNpcData", npc_data_file),
                       ("kEnemyData", enemy_data_file), ("kEnemyManage", enemy_manage_file), ("kGraph", graph_file)]:
        out += c_bytes(name, data)
        out += c_bytes(name + "Zlib", pack_zlib(data))
        out += c_bytes(name + "Lzma", pack_lzma(data))
        out.append("")
    out.append("}  // namespace field_data_anchors")
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
