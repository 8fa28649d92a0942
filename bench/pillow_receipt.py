#!/usr/bin/python3
"""The peers' way of printing text in any script: Pillow draws each line with libraqm
(FriBiDi, HarfBuzz) in a font chosen for the line, right-to-left lines at the right edge.
Prints the seconds each drawing of the whole receipt took, one line a round; the fonts are
loaded once before the first round, as a long-running program would.

    pillow_receipt.py RECEIPT.tsv ROUNDS     (RECEIPT.tsv: font file name, tab, line)
"""
import os
import sys
import time
import unicodedata

from PIL import Image, ImageDraw, ImageFont, features

WIDTH = 576
PIXEL_SIZE = 24
LINE_PITCH = 34


def font_paths():
    paths = {}
    for folder, _, names in os.walk("/usr/share/fonts"):
        for name in names:
            paths.setdefault(name, os.path.join(folder, name))
    return paths


def right_to_left(text):
    for character in text:
        kind = unicodedata.bidirectional(character)
        if kind in ("R", "AL"):
            return True
        if kind == "L":
            return False
    return False


def draw_receipt(lines):
    picture = Image.new("L", (WIDTH, LINE_PITCH * len(lines)), 255)
    draw = ImageDraw.Draw(picture)
    for row, (font, text, rtl) in enumerate(lines):
        y = row * LINE_PITCH
        if rtl:
            draw.text((WIDTH, y), text, font=font, fill=0, anchor="ra")
        else:
            draw.text((0, y), text, font=font, fill=0)
    return picture


def main():
    if not features.check("raqm"):
        sys.exit("Pillow has no libraqm here: install libraqm0")
    receipt, rounds = sys.argv[1], int(sys.argv[2])
    paths = font_paths()
    fonts = {}
    lines = []
    with open(receipt, encoding="utf-8") as source:
        for entry in source.read().splitlines():
            name, text = entry.split("\t", 1)
            if name not in fonts:
                fonts[name] = ImageFont.truetype(paths[name], PIXEL_SIZE,
                                                 layout_engine=ImageFont.Layout.RAQM)
            lines.append((fonts[name], text, right_to_left(text)))
    for _ in range(rounds):
        start = time.perf_counter()
        draw_receipt(lines)
        print(time.perf_counter() - start, flush=True)


if __name__ == "__main__":
    main()
