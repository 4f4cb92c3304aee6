#!/usr/bin/env python3
"""Reads what the configuration pages leave with Python's own readers.

config_anchor.py keys FILE EXPECTED
    FILE is a key-binding file; EXPECTED holds "SECTION KEY VALUE" lines. The
    file is read with configparser (keys as written) and every expected key
    must hold its value; prints "ok" or the differences.
config_anchor.py settings FILE
    FILE is "settings.ini": nine "key=value" lines without a section. Prints
    the pairs one a line as "key value", in file order.
config_anchor.py cut
    Reads "FIT<TAB>NAME" lines from stdin (UTF-8) and prints each name cut as
    the device row cuts it: name[:fit - 3] + "..." when fit > 3 and fit is
    below the name's length in characters minus 4, else the name.
"""
import configparser
import sys


def keys(path, expected):
    ini = configparser.ConfigParser(interpolation=None, strict=True)
    ini.optionxform = str
    with open(path, encoding="utf-8") as f:
        ini.read_file(f)
    problems = []
    with open(expected, encoding="utf-8") as f:
        for line in f:
            section, key, value = line.split()
            got = ini.get(section, key, fallback=None)
            if got is None or got.strip() != value:
                problems.append("%s %s: %r, expected %s" % (section, key, got, value))
    print("\n".join(problems) if problems else "ok")


def settings(path):
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    for line in text.splitlines():
        if not line:
            continue
        key, value = line.split("=", 1)
        print(key, int(value))


def cut():
    for line in sys.stdin.buffer.read().decode("utf-8").splitlines():
        fit, name = line.split("\t", 1)
        fit = int(fit)
        shown = name[:fit - 3] + "..." if 3 < fit < len(name) - 4 else name
        sys.stdout.buffer.write((shown + "\n").encode("utf-8"))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "keys":
        keys(sys.argv[2], sys.argv[3])
    elif command == "settings":
        settings(sys.argv[2])
    else:
        cut()
