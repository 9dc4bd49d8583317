"""Cuts the interface's font down to the alphabets that other drivers may use, plus the characters of given files."""

import argparse
import logging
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
    subsetter.subset(font)
    # The font's typographic apostrophe is as wide as an ideograph, which would tear Latin words apart.
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[ord("’")] = table.cmap[ord("'")]
    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    font.save(arguments.output)


if __name__ == "__main__":
    main()
