#!/usr/bin/python3
"""Writes treasure_anchors.h: the treasure-box, search-point and management
files and a "TreasureSaveData" block laid out with Python's struct module
(independently of tools/treasure_file_writer and the game's block), for
treasure_anchors_test.cpp. Run once by hand; the tests read the tables.

  /usr/bin/python3 field/object/anchors/make_treasure_anchors.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "treasure_anchors.h")


def names_area(names):
    """The string area (a NUL first) and each name's offset."""
    area = bytearray(b"\0")
    offsets = []
    for n in names:
        offsets.append(len(area))
        area += n.encode() + b"\0"
    return bytes(area), offsets


def boxes(rows):
    """rows: (id, kind, bits, (x, y, z), angle, view, mask, trap group, trap stage, [(item, amount)])."""
    table, items = b"", b""
    for (bid, kind, bits, pos, angle, view, mask, group, stage, pairs) in rows:
        first = len(items) // 8
        table += struct.pack("<iIIiIiiiiiIIIiII", bid, 0, 0xFFFFFFFF, kind, bits, *pos, angle, view, mask, group,
                             stage, 0, first, len(pairs))
        items += b"".join(struct.pack("<iI", i, a) for i, a in pairs)
    header_size = 32
    header = struct.pack("<8s4xIIIII", b"KZRTREF", header_size, len(rows), header_size + len(table),
                         len(items) // 8, header_size + len(table) + len(items))
    return header + table + items + b"\0"


def points(rows):
    """rows: (id, kind, (x, y, z), angle, chance, max uses, scope height, [(weight, [(item, amount)])])."""
    table, groups, items = b"", b"", b""
    for (pid, kind, pos, angle, chance, uses, height, gs) in rows:
        table += struct.pack("<iIIiIiiihhiIIIhhII", pid, 0, 0xFFFFFFFF, kind, 0, *pos, angle, chance, 3000, 0, 0, 0,
                             uses, height, len(groups) // 16, len(gs))
        for weight, pairs in gs:
            groups += struct.pack("<III4x", weight, len(items) // 8, len(pairs))
            items += b"".join(struct.pack("<iI", i, a) for i, a in pairs)
    h = 40
    header = struct.pack("<8s4xIIIIIII", b"KZRSEAF", h, len(rows), h + len(table), len(groups) // 16,
                         h + len(table) + len(groups), len(items) // 8, h + len(table) + len(groups) + len(items))
    return header + table + groups + items + b"\0"


def box_manage(names, ids):
    area, offsets = names_area(names)
    h = 40
    table = b"".join(struct.pack("<Q", o) for o in offsets)
    id_table = b"".join(struct.pack("<i", i) for i in ids)
    header = struct.pack("<8s4xIIIIIII", b"KZRTREM", 0, 0, h, len(names), h + len(table) + len(id_table), h + len(table),
                         len(ids))
    return header + table + id_table + area


def search_manage(names, rows, ids):
    area, offsets = names_area(names)
    h = 44
    table = b"".join(struct.pack("<Q", o) for o in offsets)
    row_table = b"".join(struct.pack("<iii4x", *r) for r in rows)
    id_table = b"".join(struct.pack("<I", i) for i in ids)
    end = h + len(table) + len(row_table)
    header = struct.pack("<8s4xIIIIIIII", b"KZRSEAM", 0, h, len(names), h + len(table), len(rows),
                         end + len(id_table), end, len(ids))
    return header + table + row_table + id_table + area


def save_block(treasures, traps, searches, exhausted, uses, counters):
    flags = [bytearray(128), bytearray(128), bytearray(32), bytearray(32)]
    for area, bits in zip(flags, (treasures, traps, searches, exhausted)):
        for n in bits:
            area[n // 8] |= 1 << (n & 7)
    left = bytearray(256)
    for n, u in uses.items():
        left[n] = u
    return b"".join(bytes(a) for a in flags) + bytes(left) + struct.pack("<iii", *counters)


def c_bytes(name, data):
    lines = ["inline constexpr unsigned char %s[] = {" % name]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join("0x%02x" % b for b in data[i:i + 16]) + ",")
    lines.append("};")
    return lines


def main():
    files = [
        ("kBoxes", boxes([(40, 0, 0x11, (100, -5, 7), 90, 3000, 0x10, 7, 2, [(5, 2), (-2, 2000)]),
                          (41, -1, 0, (0, 0, 0), 0, 500, 0, 0, 0, [])])),
        ("kPoints", points([(7, 1, (23311, 1, 4180), -45, 60, 3, 100, [(10, [(5, 1), (6, 2)]), (30, [(8, 4)])]),
                            (8, 0, (1, 2, 3), 0, 100, 1, 80, [])])),
        ("kBoxManage", box_manage(["BOX_A", "BOX_B"], [3, 40, 1023])),
        ("kSearchManage", search_manage(["SPARK"], [(5, 2, 4)], [2, 7, 255])),
        ("kSaveBlock", save_block([3, 40, 1023], [40], [2, 255], [255], {2: 4, 255: 1}, (3, 2, 17))),
    ]
    out = ["// Written by make_treasure_anchors.py; do not edit.", "#pragma once", "", "namespace treasure_anchors {",
           ""]
    for name, data in files:
        out += c_bytes(name, data)
        out.append("")
    out.append("}  // namespace treasure_anchors")
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
