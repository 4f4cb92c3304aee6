#!/usr/bin/python3
"""Writes effect_anchors.h: the gadget list "common/gdt.dat" and the effect
list "common/effectlist.dat" laid out with Python's struct module
(independently of tools/effect_pack_writer), packed into "KWZC" blocks with
Python's zlib and lzma, and the order Python's own sort gives the gadget
names compared without case, for effect_anchors_test.cpp. Run once by hand:

  /usr/bin/python3 field/object/anchors/make_effect_anchors.py
"""
import os
import struct

from make_field_data_anchors import Strings, c_bytes, pack_lzma, pack_zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "effect_anchors.h")

# Names whose order differs between comparing upper-case and lower-case
# letters ('_' and '[' lie between them) and between case and no case.
GADGETS = ["KK_zeta", "kk_Alpha", "KK_[", "kk__under", "KK_MIDDLE", "kk_alpha2", "KK_9", "kk_~"]


def gadget_list(names):
    s = Strings()
    rows = b""
    for i, name in enumerate(names):
        at = s(name)
        member = s("EF_" + name.upper())
        rows += struct.pack("<QQ3f3f3f4f68x", at, member, float(i), 0, 0, 0, 90, 0, 1, 1, 1, 255, 128, 0, 255)
    header = struct.pack("<12xIII", 24, len(names), 24 + len(rows))
    return header + rows + bytes(s.area)


def effect_list(names):
    s = Strings()
    table = b"".join(struct.pack("<Q", s(n)) for n in names)
    header = struct.pack("<12xIII", 24, len(names), 24 + len(table))
    return header + table + bytes(s.area)


def main():
    gdt = gadget_list(GADGETS)
    effects = effect_list(["EF_SPARK", "ef_spark", "EF_SMOKE"])
    order = sorted(GADGETS, key=lambda n: n.lower().encode())
    out = ["// Written by make_effect_anchors.py; do not edit.", "#pragma once", "", "namespace effect_anchors {", ""]
    for name, data in [("kGadgetList", gdt), ("kEffectList", effects)]:
        out += c_bytes(name + "Zlib", pack_zlib(data))
        out += c_bytes(name + "Lzma", pack_lzma(data))
        out.append("")
    out.append("inline constexpr const char* kGadgetOrder[] = {" + ", ".join('"%s"' % n for n in order) + "};")
    out.append("")
    out.append("}  // namespace effect_anchors")
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
