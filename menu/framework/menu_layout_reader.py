#!/usr/bin/env python3
"""An independent reader of the menu layout file "UI/MenuPos.bin" with the
struct module, for the tests that read the layout writer's files back.

Prints one line per record set and per record:
  set NAME base X Y Z (NAME from its first capital C) children C sprites S
  child I NAME rest X Y Z alpha A priority P delay D length L
  sprite I TEXTURE id N rest X Y W H colors C0 C1 C2 C3 start X Y delay D length L step S
Floats with %.6g, colours as 8 hex digits. Exits 1 with a reason on a file
it cannot read.

Usage: menu_layout_reader.py FILE
"""
import struct
import sys


def pad16(pos, size):
    return min((pos + 15) // 16 * 16, size)


def cstr(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1")


def g(v):
    return "%.6g" % v


def main(path):
    data = open(path, "rb").read()
    header_length, magic, version = struct.unpack_from("<I8sI", data, 0)
    if header_length != 32 or magic != b"MENUDEF\0":
        sys.exit("bad header")
    old = version < 200
    pos = pad16(header_length, len(data))
    out = []
    while pos < len(data):
        length, = struct.unpack_from("<I", data, pos)
        name = cstr(data[pos + 4:pos + 68])
        if "C" in name:  # the layout name from its first capital C
            name = name[name.index("C"):]
        children, sprites = struct.unpack_from("<II", data, pos + 68)
        base = struct.unpack_from("<3f", data, pos + 76)
        out.append("set %s base %s children %d sprites %d" % (name, " ".join(g(v) for v in base), children, sprites))
        pos = pad16(pos + length, len(data))
        for i in range(children):
            length, = struct.unpack_from("<I", data, pos)
            rx, ry, rz, priority = struct.unpack_from("<3fi", data, pos + 4)
            cname = cstr(data[pos + 36:pos + 100])
            alpha, delay, clen = struct.unpack_from("<fii", data, pos + 100)
            out.append("child %d %s rest %s %s %s alpha %s priority %d delay %d length %d"
                       % (i, cname, g(rx), g(ry), g(rz), g(alpha), priority, delay, clen))
            pos = pad16(pos + length, len(data))
        for i in range(sprites):
            length, = struct.unpack_from("<I", data, pos)
            texture = cstr(data[pos + 4:pos + 68])
            x, y, _, w, h = struct.unpack_from("<5f", data, pos + 68)
            if old:
                colors = [struct.unpack_from("<I", data, pos + 120)[0]] * 4
                sid, delay, slen, step = struct.unpack_from("<4i", data, pos + 168)
                sx, sy = struct.unpack_from("<2f", data, pos + 184)
            else:
                colors = list(struct.unpack_from("<4I", data, pos + 120))
                sid, delay, slen, step = struct.unpack_from("<4i", data, pos + 184)
                sx, sy = struct.unpack_from("<2f", data, pos + 200)
            out.append("sprite %d %s id %d rest %s %s %s %s colors %s start %s %s delay %d length %d step %d"
                       % (i, texture or "-", sid, g(x), g(y), g(w), g(h), " ".join("%08X" % c for c in colors),
                          g(sx), g(sy), delay, slen, step))
            pos = pad16(pos + length, len(data))
    print("\n".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
