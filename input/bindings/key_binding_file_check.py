#!/usr/bin/env python3
"""Checks a key-binding file as the game writes it at its first start, with
Python's own ini reader: the two keyboard-and-mouse sections in this order,
their action keys in load order each followed by its "_mod" key, and the
default values of the keyboard profile's first actions.

Usage: key_binding_file_check.py FILE"""
import configparser
import sys

NAMES = [line.split("(")[1].split(")")[0]
         for line in open(__file__.rsplit("/", 1)[0] + "/actions.inc") if line.startswith("KW_ACTION(")]


def rng(a, b):
    return list(range(a, b + 1))


COMMON = (rng(0, 31) + rng(34, 39) + [32, 33] + rng(40, 50) +
          [60, 51, 52, 62, 63, 53, 54, 57, 58, 59, 61, 64, 70, 71] + rng(65, 68) + [55, 69] + rng(76, 80))
KEYBOARD = COMMON + rng(81, 89) + [56] + rng(90, 122)
KEYBOARD_ALT = [48, 49, 42, 43, 44, 45]


def keys(order):
    out = []
    for a in order:
        out += [NAMES[a], NAMES[a] + "_mod"]
    return out


def main():
    assert len(NAMES) == 123, len(NAMES)
    ini = configparser.ConfigParser(interpolation=None, strict=True)
    ini.optionxform = str
    with open(sys.argv[1], encoding="ascii") as f:
        ini.read_file(f)
    problems = []
    if ini.sections() != ["KEYBOARD_AND_MOUSE", "KEYBOARD_AND_MOUSE_ALT"]:
        problems.append("sections %s" % ini.sections())
    for section, order in (("KEYBOARD_AND_MOUSE", KEYBOARD), ("KEYBOARD_AND_MOUSE_ALT", KEYBOARD_ALT)):
        if section not in ini:
            continue
        if list(ini[section].keys()) != keys(order):
            problems.append("%s: keys not in load order (%d keys)" % (section, len(ini[section])))
        for key, value in ini[section].items():
            code = int(value)
            if not (0 <= code < 270 or code == 300):
                problems.append("%s: %s = %s" % (section, key, value))
    kb = ini["KEYBOARD_AND_MOUSE"] if "KEYBOARD_AND_MOUSE" in ini else {}
    expected = {"ACTION_Move_Forward": "17", "ACTION_Move_Forward_mod": "300", "ACTION_Confirm": "28",
                "ACTION_Jump": "0", "ACTION_Talk_Examine": "256"}
    for key, value in expected.items():
        if kb.get(key) != value:
            problems.append("KEYBOARD_AND_MOUSE: %s = %s, expected %s" % (key, kb.get(key), value))
    for p in problems:
        print("key-binding file: " + p)
    return 1 if problems else 0


sys.exit(main())
