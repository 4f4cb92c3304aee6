# Prints what yaswfp reads of a movie file: a header line (version, frame
# count, frame rate as 8.8 fixed point, stage rectangle in twips as xmin
# xmax ymin ymax), then one line per tag: its code and whether yaswfp could
# parse its body ("ok" or "failed").
import re
import sys

from yaswfp import swfparser

codes = {name: code for code, name in swfparser.TAG_NAMES.items()}
movie = swfparser.parsefile(sys.argv[1])
h = movie.header
print("header", h.Version, h.FrameCount, h.FrameRate, *h.FrameSize)
for tag in movie.tags:
    unknown = re.fullmatch(r"UnspecifiedObject\(tag=(\d+)\)", tag.name)
    code = int(unknown.group(1)) if unknown else codes[tag.name]
    print("tag", code, "failed" if type(tag).__name__ == "FailingObject" else "ok")
