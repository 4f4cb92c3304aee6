#!/usr/bin/python3
"""Writes table_anchors.h: battle table members built here with struct, from
the table layouts as documented (not from the C++ writer), and the values
table_anchors_test.cpp expects the views to read back from them: a skill
member ("ALL" with records of unequal length and a second set), a
strategy member with secondary records and an attack-shape member.

  python3 battle/core/tables/table_anchors.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "table_anchors.h")


def table_set(magic, records, header="strings", secondary=()):
    """records: list of (bytes of the record without its length word, {offset: text})."""
    strings = bytearray()
    where = {}

    def text(s):
        if s not in where:
            where[s] = len(strings)
            strings.extend(s.encode() + b"\0")
        return where[s]

    body = bytearray()
    for fields, texts in list(records) + list(secondary):
        rec = bytearray(4) + bytearray(fields)
        for at, s in texts.items():
            rec[at:at + 8] = struct.pack("<Q", text(s))
        struct.pack_into("<I", rec, 0, len(rec))
        body += rec
    head = {"strings": 16, "plain": 12, "strategy": 20}[header]
    out = bytearray(magic.encode().ljust(8, b" ")) + struct.pack("<I", len(records))
    if header == "strings":
        out += struct.pack("<I", head + len(body))
    elif header == "strategy":
        out += struct.pack("<II", len(secondary), head + len(body))
    out += body
    if header != "plain":
        out += strings
    return bytes(out)


def fps4(entries):
    """An FPS4 archive (big-endian header): offset, size, file size, name, path."""
    stride, count = 4 + 4 + 4 + 32 + 4, len(entries) + 1
    head = bytearray(28 + stride * count)
    paths = []
    for name, _ in entries:
        paths.append(len(head))
        head += name.encode() + b"\0"
    while len(head) % 16:
        head.append(0)
    data = bytearray()
    offsets = []
    for _, blob in entries:
        offsets.append(len(head) + len(data))
        data += blob
        while len(data) % 16:
            data.append(0)
    struct.pack_into(">4sIIIHHBBBxI", head, 0, b"FPS4", count, 28, len(head), stride, 0x4F, 0, 0, 0, 0)
    for i, (name, blob) in enumerate(entries):
        at = 28 + i * stride
        struct.pack_into(">III", head, at, offsets[i], len(blob), len(blob))
        head[at + 12:at + 12 + len(name[:31])] = name[:31].upper().encode()
        struct.pack_into(">I", head, at + 44, paths[i])
    struct.pack_into(">I", head, 28 + len(entries) * stride, len(head) + len(data))
    return bytes(head + data)


def skill(number, sid, name, mask, cost, points, a, extra=0):
    f = bytearray(64 + extra)  # the record after its length word: +4 on
    struct.pack_into("<II", f, 0, number, sid)
    struct.pack_into("<III", f, 28, mask, cost, points)
    struct.pack_into("<f", f, 48, a)
    return (bytes(f), {12: name})


skills = [skill(7, 3, "SK_FIRST", 0x1FF, 2, 100, 12.5), skill(8, 40, "SK_LONG", 0x4, 9, 250, -1.0, 20),
          skill(9, 12, "SK_LAST", 0x100, 1, 30, 0.25)]
sk_member = fps4([("ALL", table_set("Z5BTSK", skills)),
                  ("Other", table_set("Z5BTSK", [skill(1, 1, "SK_OTHER", 1, 1, 1, 1.0)]))])


def strategy(sid, name, number, fx):
    f = bytearray(384)
    struct.pack_into("<I", f, 0, sid)
    struct.pack_into("<I", f, 308, number)
    struct.pack_into("<f", f, 312 + 8, fx)  # formation x of character 3
    return (bytes(f), {8: name})


def choice(key, value, name, number):
    f = bytearray(32)
    struct.pack_into("<II", f, 0, key, value)
    struct.pack_into("<I", f, 28, number)
    return (bytes(f), {12: name})


ta_member = fps4([("ALL", table_set("Z5BTTA", [strategy(1, "TA_A", 501, 1.25), strategy(4, "TA_B", 504, -2.5)],
                                    "strategy", [choice(0, 1, "CH_0_1", 11), choice(2, 5, "CH_2_5", 25),
                                                 choice(2, 6, "CH_2_6", 26)]))])


def shape(sid, windows):
    f = bytearray(44 + 12 * len(windows))
    struct.pack_into("<I", f, 0, sid)
    struct.pack_into("<I", f, 40, len(windows))
    for i, (a, b, g) in enumerate(windows):
        struct.pack_into("<ffi", f, 44 + 12 * i, a, b, g)
    return (bytes(f), {})


at_member = fps4([("BOK_B007", table_set("Z5BTAT", [shape(2, [(10.0, 12.0, 1)]), shape(0, [(0.0, 0.0, 0)])], "plain"))])


def c_bytes(name, data):
    lines = [f"inline const uint8_t {name}[] = {{"]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join(str(b) for b in data[i:i + 16]) + ",")
    lines.append("};")
    return "\n".join(lines)


with open(OUT, "w") as out:
    out.write("// Written by table_anchors.py: battle table members built with Python's\n")
    out.write("// struct from the documented layouts, and what the views must read.\n")
    out.write("#pragma once\n#include <cstdint>\n\nnamespace table_anchors {\n")
    for name, data in (("kSkillMember", sk_member), ("kStrategyMember", ta_member), ("kAttackMember", at_member)):
        out.write(c_bytes(name, data) + "\n")
    out.write("struct Skill {\n  uint32_t id, number;\n  const char* name;\n  uint32_t mask, cost, points;\n"
              "  float a;\n  uint32_t length;\n};\n")
    out.write("inline const Skill kSkills[] = {\n")
    for fields, texts in skills:
        number, sid = struct.unpack_from("<II", fields, 0)
        mask, cost, points = struct.unpack_from("<III", fields, 28)
        (a,) = struct.unpack_from("<f", fields, 48)
        out.write(f'    {{{sid}, {number}, "{texts[12]}", {mask}, {cost}, {points}, {a!r}f, {len(fields) + 4}}},\n')
    out.write("};\n}  // namespace table_anchors\n")
