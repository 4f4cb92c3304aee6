#!/usr/bin/env python3
"""Writes the voice tables' data files from their written description.

  python3 sound/game/voice_tables/make_voice_tables.py          # rewrite the .txt files
  python3 sound/game/voice_tables/make_voice_tables.py --embed OUT.inc

post_battle_voices.txt: one post-battle voice label a line, in text-id order
(the label on row i has text id 962000 + i).
skit_voice_files.txt: one skit sound file name a line, in entry order (the
name on row i is entry i of "SkitSoundFiles.awb").
Lines starting with '#' are comments. With --embed the two files become
byte arrays for voice_tables.cpp, read at start-up by its checked reader.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- post-battle voices ----
SET_LINES = "1701 1702 1703 1704 1705 1706 1709 1710 1711 1712 1801 1803"
SET_EXTRAS = {"VB03_1710": "VB03_1710B", "VB04_1704": "VB04_1704B"}
AFTER_SETS = "VB18_1801 VB18_1803 VB19_1701 VB20_1705 VB20_1801 VB20_1803"
VB91 = """0101, 0102, 0103, 0201, 0202, 0203, 0301, 0302, 0303, 0401, 0402, 0403, 0404, 0501, 0502, 0503, 0504, 0601,
0602, 0603, 0604, 0605, 0701, 0702, 0703, 0704, 0801, 0802, 0803, 0804, 0901, 0902, 0903, 0904, 1001, 1002, 1003,
1004, 1101, 1102, 1103, 1201, 1202, 1203, 1204, 1301, 1302, 1303, 1401, 1402, 1403, 1404, 1501, 1502, 1601, 1604,
1602, 1603, 1605, 1701, 1702, 1703, 1801, 1802, 1803, 1901, 1902, 1903, 2001, 2002, 2003, 2004, 2101, 2102, 2103,
2201, 2202, 2203, 2204, 2301, 2302, 2303, 2401, 2402, 2403, 2501, 2502, 2601, 2602, 2701, 2702, 2801, 2802, 2901,
2902, 3001, 3002, 3101, 3102, 3103, 3201, 3202, 3203, 3301, 3302, 3303, 3304, 3401, 3402, 3501, 3502, 3503, 3601,
3602, 3603, 3701, 3702, 3703, 3704, 3801, 3802, 3803, 3901, 3902, 3903, 4001, 4101, 4102, 4103, 4201, 4301, 4302,
4401, 4402, 4403, 4404, 4405, 4501, 4502, 4503, 4504, 4505, 4601, 4604, 4602, 4603, 4701, 4702, 4703, 4801, 4802,
4803, 4901, 4902, 5001, 5002, 5003, 5004, 5101, 5102, 5103, 5201, 5202, 5203, 5204, 5301, 5302, 5303, 5401, 5402,
5403, 5501, 5502, 5503, 5601, 5602, 5603, 5605, 5606, 5604, 5604B, 5701, 5702, 5801, 5802, 5901, 5904, 5902, 5903,
6001, 6002, 6003, 6101, 6102, 6103, 6104, 6201, 6202, 6203, 6205, 6204, 6301, 6302, 6303, 6305, 6304, 6401, 6402,
6403, 6404, 6501, 6502, 6503, 6504, 6601, 6602, 6603, 6604, 6605, 6701, 6702, 6703, 6704, 6801, 6802, 6803, 6805,
6804, 6901, 6902, 6903, 6904, 7001, 7002, 7003, 7004, 7101, 7102, 7103, 7104, 7105, 7201, 7202, 7203, 7205, 7204,
7301, 7302, 7304, 7305, 7303, 7401, 7402, 7404, 7406, 7405, 7501, 7502, 7503, 7505, 7504, 7601, 7602, 7603, 7604,
7605, 7701, 7702, 7703, 7705, 7704, 7801, 7802, 7803, 7805, 7806, 7807, 7804, 7901, 7902, 7904, 7905, 7903, 8001,
8002, 8003, 8004, 8101, 8102, 8103, 8104, 8201, 8202, 8203, 8204, 8301, 8302, 8303, 8304, 8401, 8402, 8403, 8404,
8501, 8502, 8503, 8504, 8601, 8602, 8603, 8604, 8701, 8702, 8703, 8704, 8801, 8802, 8803, 8804, 8901, 8902, 8903,
8904, 8905, 9001, 9002, 9003, 9004, 9101, 9102, 9103, 9104, 9201, 9202, 9203, 9204, 9301, 9302"""
VB90 = """0111, 0211, 0311, 0411, 0421, 0511, 0521, 0531, 0541, 0611, 0612, 0621, 0622, 0711, 0712, 0721, 0722, 0731,
0732, 0811, 0812, 0821, 0911, 0912, 0921, 0922, 0931, 0932, 1011, 1012, 1021, 1111, 1112, 1121, 1122, 1211, 1212,
1311, 1312, 1321, 1322, 1411, 1421, 1422, 1511, 1512, 1521, 1522, 1531, 1611, 1612, 1711, 1712, 1811, 1812, 1821,
1822, 1911, 1912, 1921, 1922, 1931, 1932, 1933, 2123, 2011, 2012, 2021, 2022, 2111, 2112, 3241, 2121, 2122, 2211,
2212, 2221, 2222, 2231, 2232, 2311, 2312, 2321, 2322, 2331, 2332, 2411, 2412, 2413, 2414, 2421, 2422, 3822, 3843,
3941, 3942, 2511, 2611, 2711, 2811, 2911, 2912, 2913, 2921, 2922, 2923, 2924, 2931, 2932, 2933, 3011, 3012, 3013,
3014, 3111, 3112, 3113, 3121, 3122, 3123, 3211, 3212, 3213, 3221, 3222, 3223, 4041, 3231, 3232, 3233, 3234, 3311,
3312, 3313, 3411, 3412, 3413, 3421, 3422, 3423, 3424, 3511, 3512, 3513, 3611, 3612, 3613, 4224, 4241, 4313, 4341,
3711, 3712, 3713, 3721, 3722, 3723, 3731, 3732, 3733, 3811, 3821, 4441, 3831, 3841, 4631, 3842, 3911, 3912, 3921,
3922, 3923, 4931, 4932, 3931, 3932, 3933, 4011, 4021, 5218, 4031, 4032, 4033, 4111, 4211, 4212, 4213, 4214, 4221,
4222, 4223, 5219, 4231, 4232, 4233, 4234, 5318, 4311, 4312, 5319, 4321, 4322, 4323, 4324, 4331, 4332, 4333, 4334,
5418, 4411, 4412, 4413, 4421, 4422, 4423, 4431, 4432, 4433, 4434, 5419, 5518, 5519, 5618, 5619, 5811, 5812, 4511,
4512, 4513, 4514, 4521, 4522, 4523, 4524, 4611, 4612, 4613, 4614, 4621, 4622, 4623, 4624, 5813, 4711, 4721, 4811,
4812, 4911, 4912, 4913, 5911, 5921, 4921, 4922, 4923, 5111, 5112, 5113, 5114, 5115, 5116, 5117, 5211, 5212, 5213,
5214, 5215, 5216, 5217, 6011, 6012, 5311, 5312, 5313, 5314, 5315, 5316, 5317, 6013, 6014, 5411, 5412, 5413, 5414,
5415, 5416, 5417, 6111, 6121, 5511, 5512, 5513, 5514, 5515, 5516, 5517, 6122, 6123, 5611, 5612, 5613, 5614, 5615,
5616, 5617, 6131, 6132, 5711, 5712, 5713, 5721, 5731, 5732, 5733, 5741, 5742, 5743, 6211, 6212, 6213, 6214, 6215,
6216, 6311, 6312, 6313, 6314, 6315, 6316, 5912, 5913"""

# ---- skit voice files ----
SKIT_NUMBERS = """1-5, 12, 18-19, 25-27, 42-48, 50-57, 65, 74-80, 84, 91-96, 98-107, 116-122, 125-131, 134, 158,
301-307, 310-317, 319-325, 328-331, 401, 403-405, 408-413, 415-417, 420-423, 426-427, 429, 431-432, 435-436, 439,
441-445, 447-450, 452-453, 455-456, 458-459, 461-463, 465-467, 469, 471-473, 478-481, 484-485, 488-489, 491-501,
503-520, 523, 529-531, 533, 535, 553-558, 563-567, 571-573, 576-580, 583, 586-588, 592-593, 598, 603-604, 700-781,
800-897, 900-927, 950-981, 1001-1011, 1301-1305, 1401-1425, 1582, 1701-1760"""
US_ONLY = {571, 576, 1411, 1412, 1413, 1414, 1582, 1701, 1755}
EXTRA_BEFORE_JP = {1409: "VC1409__US.hca"}


def words(text):
    return [w.strip() for w in text.replace("\n", " ").split(",") if w.strip()]


def post_battle_voices():
    rows = []
    for s in range(1, 18):
        for line in SET_LINES.split():
            label = "VB%02d_%s" % (s, line)
            rows.append(label)
            if label in SET_EXTRAS:
                rows.append(SET_EXTRAS[label])
    rows += AFTER_SETS.split()
    rows += ["VB91_" + n for n in words(VB91)]
    rows += ["VB90_" + n for n in words(VB90)]
    assert len(rows) == 881, len(rows)
    assert len(set(rows)) == len(rows)
    return rows


def skit_voice_files():
    numbers = []
    for w in words(SKIT_NUMBERS):
        lo, _, hi = w.partition("-")
        numbers += range(int(lo), int(hi or lo) + 1)
    assert len(numbers) == 556, len(numbers)
    rows = []
    for n in numbers:
        stem = "VC%03d" % n if n < 1000 else "VC%d" % n
        if n in EXTRA_BEFORE_JP:
            rows.append(EXTRA_BEFORE_JP[n])
        if n not in US_ONLY:
            rows.append(stem + "_JP.hca")
        rows.append(stem + "_US.hca")
    assert len(rows) == 1104, len(rows)
    assert sum(r.endswith("_JP.hca") for r in rows) == 547
    assert sum(r.endswith("_US.hca") for r in rows) == 557
    return rows


FILES = {
    "post_battle_voices.txt": ("Post-battle voice labels; the label on row i has text id 962000 + i.", post_battle_voices),
    "skit_voice_files.txt": ("Skit sound file names; the name on row i is entry i of SkitSoundFiles.awb.",
                             skit_voice_files),
}


def write_data():
    for name, (comment, make) in FILES.items():
        with open(os.path.join(HERE, name), "w", newline="\n") as f:
            f.write("# Generated by make_voice_tables.py. " + comment + "\n")
            f.write("".join(r + "\n" for r in make()))


def embed(out):
    parts = ["// Generated by make_voice_tables.py from the voice table data files.", "#pragma once", ""]
    for name in FILES:
        data = open(os.path.join(HERE, name), "rb").read()
        ident = "k" + "".join(p.capitalize() for p in name[:-4].split("_")) + "Data"
        parts.append("inline constexpr unsigned char %s[] = {" % ident)
        for i in range(0, len(data), 24):
            parts.append("    " + ", ".join(str(b) for b in data[i:i + 24]) + ",")
        parts.append("};")
        parts.append("")
    text = "\n".join(parts)
    if os.path.exists(out) and open(out).read() == text:
        return
    with open(out, "w") as f:
        f.write(text)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--embed":
        embed(sys.argv[2])
    else:
        write_data()
