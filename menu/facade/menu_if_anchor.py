#!/usr/bin/python3
"""Writes menu_if_anchor.inc: the anchors of the menu text tests.

- The help text of a missing record: the Shift-JIS bytes 83 5F 83 7E 81 5B
  decoded with Python's cp932 codec, as UTF-8.
- Display lengths of random UTF-8 texts with control bytes, counted here on
  their own: 1 + per character 1 (a sequence by its lead byte: C2-DF two
  bytes, E0-EF three, F0-F7 four, others one), per control byte 11 128, per
  control byte 4 32, per other control byte 1.

Run from this folder with the system Python:
/usr/bin/python3 menu_if_anchor.py > menu_if_anchor.inc
"""
import random


def c_string(data):
    return '"' + "".join("\\x%02X" % b for b in data) + '"'


def display_length(data):
    count, i = 0, 0
    while i < len(data):
        b = data[i]
        if b < 32:
            count += {11: 128, 4: 32}.get(b, 1)
            i += 1
            continue
        size = 2 if 0xC2 <= b <= 0xDF else 3 if 0xE0 <= b <= 0xEF else 4 if 0xF0 <= b <= 0xF7 else 1
        count += 1
        i += min(size, len(data) - i)
    return count + 1


def random_text(rng):
    pieces = []
    for _ in range(rng.randint(0, 24)):
        kind = rng.random()
        if kind < 0.35:
            pieces.append(rng.choice("abcXYZ019 ,()!").encode())
        elif kind < 0.55:
            pieces.append(rng.choice("あいうダミー漢字ｶﾅ").encode("utf-8"))
        elif kind < 0.62:
            pieces.append(rng.choice(["é", "ß", "€", "😀", "𝄞"]).encode("utf-8"))
        else:
            code = rng.choice([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 31])
            argument = b"(%d,%d)" % (rng.randint(0, 99), rng.randint(0, 9)) if rng.random() < 0.7 else b""
            pieces.append(bytes([code]) + argument)
    return b"".join(pieces)


def main():
    print("// Made by menu_if_anchor.py; do not edit.")
    fallback = bytes([0x83, 0x5F, 0x83, 0x7E, 0x81, 0x5B]).decode("cp932").encode("utf-8")
    print("constexpr const char* kHelpFallbackAnchor = %s;" % c_string(fallback))
    rng = random.Random(85)
    print("struct DisplayLengthCase {\n  const char* text;\n  int32_t length;\n};")
    print("constexpr DisplayLengthCase kDisplayLengthCases[] = {")
    for _ in range(48):
        text = random_text(rng)
        print("    {%s, %d}," % (c_string(text), display_length(text)))
    print("};")


main()
