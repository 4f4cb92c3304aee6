#!/usr/bin/env python3
"""Independent reader and writer of "KZ5SAVE" save images (struct only).

  kz5save.py list IMAGE        prints one line per stored block: "name size",
                               then "total T" and the PARTY_DATA leader
  kz5save.py roundtrip IMAGE   parses the image, writes it again from its
                               blocks and exits 1 unless the bytes match
  kz5save.py sample OUT        writes a small image of known blocks
  kz5save.py members IMAGE     prints "PC_STATUSk id level hp maxhp tp maxtp title"
  kz5save.py samegame A B      exits 1 unless the images match, apart from
                               the members' parameter 7 (drawn at random)

seal(FILE) gives a save file (552-byte head and image) with its check word
at +4 set for its contents, for tests that rewrite a saved file.
"""
import struct
import sys
import zlib

MAGIC = b"KZ5SAVE\0"


def up16(v):
    return (v + 15) & ~15


def read(data):
    if len(data) < 256 or data[:8] != MAGIC:
        raise ValueError("not a KZ5SAVE image")
    total, = struct.unpack_from("<I", data, 8)
    dir_off, n, d, m = struct.unpack_from("<4I", data, 32)
    if total > len(data) or dir_off != 256 or d != up16(256 + 32 * n) or not d <= m <= total:
        raise ValueError("bad header")
    blocks = []
    for i in range(n):
        name_off, data_off, size = struct.unpack_from("<3I", data, 256 + 32 * i)
        if data_off + size > m - d:
            raise ValueError("block outside the data area")
        end = data.index(b"\0", m + name_off, total)
        blocks.append((data[m + name_off:end].decode("ascii"), data[d + data_off:d + data_off + size]))
    return total, blocks


def check_word(data):
    """The check word of a save file: CRC-32 of bytes 16 up to the image's end, never 0."""
    image_size, = struct.unpack_from("<I", data, 12)
    return zlib.crc32(data[16:552 + image_size]) or 1


def seal(data):
    out = bytearray(data)
    struct.pack_into("<I", out, 4, check_word(out))
    return bytes(out)


def write(blocks):
    """blocks: (name, bytes) in image order, all non-empty."""
    n = len(blocks)
    d = up16(256 + 32 * n)
    m = d + sum(up16(len(b)) for _, b in blocks)
    total = m + up16(sum(len(name) + 1 for name, _ in blocks))
    out = bytearray(total)
    out[0:8] = MAGIC
    struct.pack_into("<I", out, 8, total)
    struct.pack_into("<4I", out, 32, 256, n, d, m)
    data_off = name_off = 0
    for i, (name, b) in enumerate(blocks):
        struct.pack_into("<3I", out, 256 + 32 * i, name_off, data_off, len(b))
        out[d + data_off:d + data_off + len(b)] = b
        raw = name.encode("ascii") + b"\0"
        out[m + name_off:m + name_off + len(raw)] = raw
        data_off += up16(len(b))
        name_off += len(raw)
    return bytes(out)


def sample():
    party = bytearray(18904)
    struct.pack_into("<2I", party, 0, 100, 3)
    struct.pack_into("<3I", party, 8, 3, 1, 2)
    struct.pack_into("<i", party, 48, 4321)
    return write([("Scenario", bytes(range(256)) * 19), ("FIELD_SAVE", b"\x07" * 1244),
                  ("PARTY_DATA", bytes(party)), ("Extra", b"xyz")])


def main():
    cmd, path = sys.argv[1], sys.argv[2]
    if cmd == "sample":
        open(path, "wb").write(sample())
        return 0
    data = open(path, "rb").read()
    total, blocks = read(data)
    if cmd == "list":
        for name, b in blocks:
            print(name, len(b))
        print("total", total)
        for name, b in blocks:
            if name == "PARTY_DATA":
                print("leader", struct.unpack_from("<I", b, 4)[0])
        return 0
    if cmd == "members":
        for name, b in blocks:
            if name.startswith("PC_STATUS"):
                print(name, *struct.unpack_from("<8i", b, 68)[:8])
        return 0
    if cmd == "samegame":
        other = open(sys.argv[3], "rb").read()

        def masked(image):
            out = bytearray(image)
            _, d, m = struct.unpack_from("<3I", image, 36)
            for i in range(struct.unpack_from("<I", image, 36)[0]):
                name_off, data_off, size = struct.unpack_from("<3I", image, 256 + 32 * i)
                end = image.index(b"\0", m + name_off)
                if image[m + name_off:end].startswith(b"PC_STATUS") and size >= 340:
                    for at in (132, 336):
                        out[d + data_off + at:d + data_off + at + 4] = b"\0\0\0\0"
            return bytes(out)
        return 0 if masked(data) == masked(other) else 1
    if cmd == "roundtrip":
        return 0 if write(blocks) == data[:total] else 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
