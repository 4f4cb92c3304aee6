#!/usr/bin/python3
"""Writes standby_anchors.h: reference data for standby_enemy_test.cpp.

The "STANDBYENEMY" save block packed with Python's struct module from a
record of random removed ids, ages and special values (the layout: size,
version 2, area value, special count, 16 zero bytes, two 1028-byte map
records {char[32] name, u32 count, i8 age, zeros, u32[128] ids at +516},
then 256 u32 special values; little-endian), as the game must both read
and write it; and weather names in mixed case with the bit Python's
str.lower().startswith gives them.

Run once by hand; the test reads the embedded tables.

  /usr/bin/python3 field/npc/anchors/make_standby_anchors.py
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "standby_anchors.h")
rnd = random.Random(20261218)

NAMES = ["default", "cloud", "mist", "night", "rain", "snow", "storm", "sunset"]


def pack_block(area, specials, maps):
    out = struct.pack("<IIII", 3112, 2, area, len(specials)) + bytes(16)
    for name, age, ids in maps:
        rec = name.encode().ljust(32, b"\0") + struct.pack("<Ib", len(ids), age)
        rec = rec.ljust(516, b"\0") + struct.pack("<128I", *(ids + [0] * (128 - len(ids))))
        assert len(rec) == 1028
        out += rec
    out += struct.pack("<256I", *(specials + [0] * (256 - len(specials))))
    assert len(out) == 3112
    return out


def weather_bit(name):
    low = name.lower()
    for i, n in enumerate(NAMES):
        if low.startswith(n):
            return 1 << i
    return 0


def mixed(s):
    return "".join(c.upper() if rnd.random() < 0.5 else c for c in s)


area = rnd.randrange(1, 200)
specials = rnd.sample(range(1, 100000), 40)
maps = [("town%02d" % rnd.randrange(100), rnd.randrange(0, 100), rnd.sample(range(1, 9000), 17)),
        ("mys07", -3, rnd.sample(range(1, 9000), 128))]
block = pack_block(area, specials, maps)

weathers = []
for n in NAMES:
    weathers.append(mixed(n))
    weathers.append(mixed(n) + rnd.choice(["", "_a", "2", "Heavy"]))
    weathers.append(mixed(n[:-1]))  # one letter short: no match
for w in ["", "x", "nights", "sun", "RAINY", "Defaults", "mistake", "stormy", "cloudless", "no rain"]:
    weathers.append(w)

with open(OUT, "w") as f:
    f.write("// Written by make_standby_anchors.py; do not edit.\n#pragma once\n#include <cstdint>\n\n")
    f.write("namespace standby_anchors {\n\n")
    f.write("inline constexpr uint32_t kArea = %d;\n" % area)
    f.write("inline constexpr uint32_t kSpecials[] = {%s};\n" % ", ".join(map(str, specials)))
    for i, (name, age, ids) in enumerate(maps):
        f.write('inline constexpr char kMapName%d[] = "%s";\n' % (i, name))
        f.write("inline constexpr int32_t kMapAge%d = %d;\n" % (i, age))
        f.write("inline constexpr uint32_t kMapIds%d[] = {%s};\n" % (i, ", ".join(map(str, ids))))
    f.write("// The block as struct.pack lays it out.\ninline constexpr uint8_t kBlock[] = {\n")
    for k in range(0, len(block), 16):
        f.write("    " + ", ".join("%d" % b for b in block[k:k + 16]) + ",\n")
    f.write("};\n\n")
    f.write("struct WeatherCase {\n  const char* name;\n  uint32_t bit;\n};\n")
    f.write("inline constexpr WeatherCase kWeathers[] = {\n")
    for w in weathers:
        f.write('    {"%s", %d},\n' % (w, weather_bit(w)))
    f.write("};\n\n}  // namespace standby_anchors\n")
