#!/usr/bin/python3
"""Writes the Simplified Chinese face of a Noto Sans CJK collection as a font
of its own whose character map no longer sends the Kangxi and supplementary
radicals (and any other code point below the ideographs) to an ideograph's
glyph. PDF writers name each glyph by the first code point that maps to it,
so with the shared glyphs a printed 金 came back from the text layer as the
radical ⾦; without those mappings it comes back as 金.

usage: derive_cjk_font.py SOURCE.ttc OUTPUT.otf FAMILY STYLE
"""
import sys

from fontTools.ttLib import TTCollection

IDEOGRAPHS = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0x20000, 0x3FFFF)]


def is_ideograph(cp):
    return any(lo <= cp <= hi for lo, hi in IDEOGRAPHS)


def main():
    source, output, family, style = sys.argv[1:5]
    collection = TTCollection(source, lazy=True)
    font = next(f for f in collection.fonts if f["name"].getDebugName(1) == "Noto Sans CJK SC")
    ideograph_glyphs = set()
    for table in font["cmap"].tables:
        ideograph_glyphs.update(g for cp, g in table.cmap.items() if is_ideograph(cp))
    for table in font["cmap"].tables:
        for cp in [cp for cp, g in table.cmap.items() if cp < 0x3400 and g in ideograph_glyphs]:
            del table.cmap[cp]
    names = font["name"]
    postscript = family.replace(" ", "") + "-" + style
    for record in list(names.names):
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID in (2, 17):
            record.string = style
        elif record.nameID == 4:
            record.string = family + " " + style
        elif record.nameID == 6:
            record.string = postscript
        elif record.nameID == 3:
            record.string = postscript + ";derived"
    font.save(output)


if __name__ == "__main__":
    main()
