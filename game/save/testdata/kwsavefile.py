#!/usr/bin/env python3
"""Independent reader of "KWSaveData%d_%02d" save files (struct only).

  kwsavefile.py check FILE   checks the 16-byte header (version 102, 0, 536,
                             image size), the length, the information record
                             and the "KZ5SAVE" image, then prints
                             "version V play P image I total T"
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kz5save  # noqa: E402


def check(data):
    if len(data) < 552:
        raise ValueError("shorter than the header and information record")
    version, zero, info_size, image_size = struct.unpack_from("<4I", data, 0)
    if version != 102 or zero != 0 or info_size != 536:
        raise ValueError("bad header %d %d %d" % (version, zero, info_size))
    if 552 + image_size != len(data):
        raise ValueError("image size %d disagrees with the length %d" % (image_size, len(data)))
    record_version, play = struct.unpack_from("<2I", data, 16)
    if record_version != 100:
        raise ValueError("information record version %d" % record_version)
    kz5save.read(data[552:])
    return version, play, image_size, len(data)


def main():
    if len(sys.argv) != 3 or sys.argv[1] != "check":
        print(__doc__)
        return 2
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    try:
        version, play, image, total = check(data)
    except ValueError as e:
        print("refused: %s" % e)
        return 1
    print("version %d play %d image %d total %d" % (version, play, image, total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
