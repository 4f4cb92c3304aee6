#!/usr/bin/env python3
"""Turns the codec's table files (tables/*.csv) into C++ arrays.

Usage: gen_tables.py TABLE_DIR OUTPUT.inc

Every table file starts with a '#' line, then a line naming the columns, then
one row per entry. The key columns come first; the value columns follow.
"""
import csv
import os
import sys


def rows(folder, name):
    with open(os.path.join(folder, name + ".csv"), newline="") as f:
        lines = [l for l in f if not l.startswith("#")]
    reader = csv.reader(lines)
    header = next(reader)
    return header, [[int(v) for v in r] for r in reader if r]


def flat(folder, name, keys, expect):
    """Values in key order; `keys` key columns precede one value column each."""
    header, data = rows(folder, name)
    data.sort(key=lambda r: r[:keys])
    values = [v for r in data for v in r[keys:]]
    if len(values) != expect:
        raise SystemExit(f"{name}: {len(values)} values, expected {expect}")
    return values


def nest(values, dims):
    if len(dims) == 1:
        return "{" + ",".join(str(v) for v in values) + "}"
    step = len(values) // dims[0]
    return "{" + ",".join(nest(values[i * step:(i + 1) * step], dims[1:]) for i in range(dims[0])) + "}"


def emit(out, ctype, name, values, dims):
    shape = "".join(f"[{d}]" for d in dims)
    out.append(f"constexpr {ctype} {name}{shape} = {nest(values, dims)};")


def main():
    folder, target = sys.argv[1], sys.argv[2]
    out = ["// Generated from the codec's table files; do not edit.", "#pragma once", "#include <cstdint>"]
    emit(out, "int16_t", "kRegionPowerTree", flat(folder, "region_power_tree", 2, 27 * 23 * 2), [27, 23, 2])
    for name, n in [("std_dev", 64), ("expected_bits", 8), ("vector_dimension", 8), ("number_of_vectors", 8),
                    ("max_bin", 8), ("noise_fill_factor", 3), ("dct_dither", 640), ("imlt_window", 640)]:
        camel = "k" + "".join(p.title() for p in name.split("_"))
        emit(out, "int16_t", camel, flat(folder, name, 1, n), [n])
    emit(out, "int16_t", "kCentroid", flat(folder, "centroid", 2, 128), [8, 16])
    emit(out, "int16_t", "kDctCore", flat(folder, "dct_core", 2, 100), [10, 10])
    for h in (10, 20, 40, 80, 160, 320):
        emit(out, "int16_t", f"kDctRotation{h}", flat(folder, f"dct_rotation_{h}", 1, h * 2), [h, 2])
    sizes = [180, 93, 47, 519, 208, 191, 31]
    for c, n in enumerate(sizes):
        emit(out, "int16_t", f"kVqTreeCat{c}", flat(folder, f"vq_tree_cat{c}", 1, n * 2), [n, 2])
    out.append("constexpr const int16_t (*kVqTrees[7])[2] = {" +
               ",".join(f"kVqTreeCat{c}" for c in range(7)) + "};")
    out.append("constexpr int kVqTreeNodes[7] = {" + ",".join(map(str, sizes)) + "};")
    text = "\n".join(out) + "\n"
    if not os.path.exists(target) or open(target).read() != text:
        with open(target, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
