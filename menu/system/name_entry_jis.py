#!/usr/bin/python3
"""Writes name_entry_jis.inc: the JIS X 0208 characters of the name entry.

- The 2,965 level-1 kanji (rows 16 to 47) in JIS order, decoded from EUC-JP
  with Python's euc_jp codec.
- The symbol page of the Japanese table: the 94 cells of row 1, the defined
  cells of row 2 and the 48 Greek letters of row 6, in JIS order, decoded
  from Shift-JIS with Python's cp932 codec (so row 1 cell 33 is U+FF5E).

Run from this folder with the system Python:
/usr/bin/python3 name_entry_jis.py > name_entry_jis.inc
"""


def sjis(row, cell):
    lead = (row + 0x101) >> 1 if row <= 62 else (row + 0x181) >> 1
    if row % 2:
        trail = cell + 0x3F + (1 if cell >= 64 else 0)
    else:
        trail = cell + 0x9E
    return bytes([lead, trail])


def row_cells(row, codec):
    out = []
    for cell in range(1, 95):
        data = sjis(row, cell) if codec == "cp932" else bytes([0xA0 + row, 0xA0 + cell])
        try:
            text = data.decode(codec)
        except UnicodeDecodeError:
            continue
        if len(text) == 1:
            out.append(ord(text))
    return out


def table(name, values):
    lines = ["constexpr char16_t %s[] = {" % name]
    for i in range(0, len(values), 12):
        lines.append("    " + ", ".join("0x%04X" % v for v in values[i:i + 12]) + ",")
    lines.append("};")
    return "\n".join(lines)


kanji = []
for row in range(16, 48):
    kanji += row_cells(row, "euc_jp")
assert len(kanji) == 2965, len(kanji)
symbols = row_cells(1, "cp932") + row_cells(2, "cp932") + row_cells(6, "cp932")
assert len(symbols) == 195, len(symbols)
print("// Made by name_entry_jis.py; do not edit.")
print(table("kLevel1Kanji", kanji))
print(table("kJisSymbols", symbols))
