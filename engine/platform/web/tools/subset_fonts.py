#!/usr/bin/python3
"""Cuts the game's faces down to the characters it draws, for the web page's download.

    subset_fonts.py --out DIR --texts DIR [--texts DIR...] FONT [FONT...]

The character set: printable ASCII (numbers, scores, names and every text in the game
today) plus each other character that appears inside a string literal of a .cpp or .h
file under the --texts folders. Each FONT is written to DIR under its own name without
hinting (the baker rasterises outlines with stb_truetype, which reads no hints) and
without layout or math tables (the UI lays text out by advances alone), so the glyphs
and their advances are exactly the full face's. A character outside the set draws as '?', as any
character the baker does not hold does. Needs Debian's python3-fonttools.
"""
import argparse
import os
import re
import sys

from fontTools import subset

# A C++ string literal, with its escapes; raw strings are not used by the game's texts.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def characters(folders):
    chars = set(range(0x20, 0x7F))
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    for literal in LITERAL.findall(f.read()):
                        chars.update(ord(c) for c in literal if ord(c) > 0x7E)
    return chars


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--texts", action="append", required=True)
    ap.add_argument("fonts", nargs="+")
    opts = ap.parse_args()
    chars = characters(opts.texts)
    os.makedirs(opts.out, exist_ok=True)
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.name_IDs = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "kern", "FFTM", "MATH"]
    for path in opts.fonts:
        font = subset.load_font(path, options)
        sub = subset.Subsetter(options)
        sub.populate(unicodes=sorted(chars))
        sub.subset(font)
        subset.save_font(font, os.path.join(opts.out, os.path.basename(path)), options)
    print("fonts: %d characters, %s" % (len(chars), ", ".join(os.path.basename(p) for p in opts.fonts)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
