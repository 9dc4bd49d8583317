"""Cuts the interface's font down to the alphabets that other drivers may use, plus the characters of given files.

It fails if the font has no glyph for one of those characters.
"""

import argparse
import logging
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

ALWAYS_KEPT = {
    "Latin": (0x0020, 0x024F),
    "Greek and Cyrillic": (0x0370, 0x052F),
    "more Latin": (0x1E00, 0x1EFF),
    "punctuation, currencies, units and arrows": (0x2000, 0x21FF),
    "mathematics": (0x2200, 0x22FF),
    "boxes, blocks and shapes": (0x2500, 0x26FF),
    "the replacement character": (0xFFFD, 0xFFFD),
}


def missing_glyphs(font, paths):
    """A message for each character of the files that the font cannot draw."""
    covered = font.getBestCmap()
    for path in paths:
        for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
            for character in dict.fromkeys(line):
                if character >= " " and ord(character) not in covered:
                    yield f"{path}:{number}: error: the font has no glyph for U+{ord(character):04X} ({character})"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("font", type=Path)
    parser.add_argument("output", type=Path)
    parser.add_argument("texts", type=Path, nargs="*")
    arguments = parser.parse_args()
    characters = {code for first, last in ALWAYS_KEPT.values() for code in range(first, last + 1)}
    for path in arguments.texts:
        characters.update(map(ord, path.read_text(encoding="utf-8")))

    logging.getLogger("fontTools").setLevel(logging.ERROR)
    options = subset.Options(notdef_outline=True, layout_features=[], name_IDs=["*"])
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "vhea", "vmtx", "kern"]  # Text is drawn without shaping.
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=characters)
    font = TTFont(arguments.font, fontNumber=0, lazy=True, recalcTimestamp=False, recalcBBoxes=False)
    if faults := "\n".join(missing_glyphs(font, arguments.texts)):
        sys.exit(faults)
    subsetter.subset(font)
    # The font's typographic apostrophe is as wide as an ideograph, which would tear Latin words apart.
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[ord("’")] = table.cmap[ord("'")]
    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    font.save(arguments.output)


if __name__ == "__main__":
    main()
