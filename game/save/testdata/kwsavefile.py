#!/usr/bin/env python3
"""Independent reader of "KWSaveData%d_%02d" save files (struct only).

  kwsavefile.py check FILE   checks the 16-byte header (version 102, check
                             word, 536, image size), the length, the check word, the information record
                             and the "KZ5SAVE" image, then prints
                             "version V play P image I total T"
  kwsavefile.py record FILE  prints the information record's summary: a line
                             "play P stamp S money M hits H cleared C shown N
                             reserve R1 .. count K" (the five reserve ids) and
                             per front entry "member I chara L level hp maxhp
                             tp maxtp name HEX" (the name field up to its NUL)
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kz5save  # noqa: E402


def check(data):
    if len(data) < 552:
        raise ValueError("shorter than the header and information record")
    version, word, info_size, image_size = struct.unpack_from("<4I", data, 0)
    if version != 102 or info_size != 536:
        raise ValueError("bad header %d %d" % (version, info_size))
    if 552 + image_size != len(data):
        raise ValueError("image size %d disagrees with the length %d" % (image_size, len(data)))
    if word not in (0, kz5save.check_word(data)):
        raise ValueError("check word %08x does not match the contents" % word)
    record_version, play = struct.unpack_from("<2I", data, 16)
    if record_version != 100:
        raise ValueError("information record version %d" % record_version)
    kz5save.read(data[552:])
    return version, play, image_size, len(data)


def record(data):
    play, stamp, money, hits = struct.unpack_from("<Iqii", data, 16 + 4)
    shown = struct.unpack_from("<I", data, 16 + 280)[0]
    reserve = struct.unpack_from("<5i", data, 16 + 284)
    count = struct.unpack_from("<I", data, 16 + 304)[0]
    cleared = struct.unpack_from("<i", data, 16 + 532)[0]
    lines = ["play %d stamp %d money %d hits %d cleared %d shown %d reserve %s count %d"
             % (play, stamp, money, hits, cleared, shown, " ".join(str(r) for r in reserve), count)]
    for i in range(4):
        at = 16 + 308 + 56 * i
        values = struct.unpack_from("<6i", data, at)
        name = data[at + 24:at + 56].split(b"\0", 1)[0]
        lines.append("member %d %s name %s" % (i, " ".join(str(v) for v in values), name.hex()))
    return lines


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("check", "record"):
        print(__doc__)
        return 2
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    if sys.argv[1] == "record":
        if len(data) < 552:
            print("refused: shorter than the header and information record")
            return 1
        print("\n".join(record(data)))
        return 0
    try:
        version, play, image, total = check(data)
    except ValueError as e:
        print("refused: %s" % e)
        return 1
    print("version %d play %d image %d total %d" % (version, play, image, total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
