"""Compiles the interface's pictures, which are SVG files named <id>_<name>.svg.

A file named <first id>-<last id>_<name>.svg is an animation. It is drawn once for each id, with $frame replaced by
the frame's number, $progress by its place in the cycle from 0 up to 1, and $angle by that place in degrees. For a shape
that looks the same after a fifth of a turn there is $fifth_angle, which goes only that far.

The image file holds each picture as PNG, or as BMP when it has no transparency.
"""

import argparse
import io
import re
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from string import Template
from typing import NamedTuple

# The format of board/image_file/picture_archive.h.
ARCHIVE_HEADER = struct.Struct("<4sI")
ARCHIVE_ENTRY = struct.Struct("<III")
ARCHIVE_SIGNATURE = b"PICT"


class Picture(NamedTuple):
    path: Path
    name: str
    ids: range


def find_pictures(folder):
    pictures, owners = [], {}
    for path in sorted(folder.rglob("*.svg")):
        match = re.fullmatch(r"(\d+)(?:-(\d+))?_([a-z][a-z0-9_]*)", path.stem)
        if not match or not 0 < int(match[1]) <= int(match[2] or match[1]) <= 0xFFFF:
            sys.exit(f"{path}: a picture is named <id>_<name>.svg, with an id from 1 to 65535.")
        name = "".join(word.capitalize() for word in match[3].split("_"))
        picture = Picture(path, name, range(int(match[1]), int(match[2] or match[1]) + 1))
        for key in (name, *picture.ids):
            if owners.setdefault(key, path) != path:
                sys.exit(f"{path}: {key} is taken by {owners[key].name}.")
        pictures.append(picture)
    return sorted(pictures, key=lambda picture: picture.ids.start)


def write_header(folder, output):
    names = "".join(f"  {picture.name} = {picture.ids.start},\n" for picture in find_pictures(folder))
    text = ("// The pictures of the interface's image file. Generated from resources/pictures.\n#pragma once\n\n"
            f"#include <cstdint>\n\nenum class Picture : uint16_t {{\n  None = 0,\n{names}}};\n")
    if not output.exists() or output.read_text() != text:
        output.write_text(text)


def render(svg, path):
    result = subprocess.run(["rsvg-convert"], input=svg.encode(), capture_output=True)
    if result.returncode != 0:
        sys.exit(f"{path}: {result.stderr.decode()}")
    return result.stdout


def render_frame(picture, frame, folder):
    """Returns the frame as PNG. It is kept as <id>.png, with its source beside it to tell when it is out of date."""
    progress = frame / len(picture.ids)
    svg = Template(picture.path.read_text()).safe_substitute(frame=frame, progress=f"{progress:.4f}",
                                                             angle=f"{360 * progress:.2f}",
                                                             fifth_angle=f"{72 * progress:.2f}")
    png, source = folder / f"{picture.ids[frame]}.png", folder / f"{picture.ids[frame]}.svg"
    if not (png.exists() and source.exists() and source.read_text() == svg):
        png.write_bytes(render(svg, picture.path))
        source.write_text(svg)
    return png.read_bytes()


def stored_form(png):
    """A picture without transparency is kept as a 24-bit BMP of the same pixels: it takes more room, which the
    firmware volume's compression gives back, and is read without inflating and unfiltering rows at every start."""
    from PIL import Image  # Slow to load, and only needed here.

    with Image.open(io.BytesIO(png)) as picture:
        if picture.mode not in ("RGB", "RGBA") or (picture.mode == "RGBA" and picture.getextrema()[3] != (255, 255)):
            return png
        bitmap = io.BytesIO()
        picture.convert("RGB").save(bitmap, "BMP")
        return bitmap.getvalue()


def write_archive(folder, output):
    frames = [(picture, frame) for picture in find_pictures(folder) for frame in range(len(picture.ids))]
    with ThreadPoolExecutor() as pool:
        images = list(pool.map(lambda job: stored_form(render_frame(*job, output.parent)), frames))
    index, offset = ARCHIVE_HEADER.pack(ARCHIVE_SIGNATURE, len(frames)), ARCHIVE_HEADER.size
    offset += ARCHIVE_ENTRY.size * len(frames)
    for (picture, frame), image in zip(frames, images):
        index += ARCHIVE_ENTRY.pack(picture.ids[frame], offset, len(image))
        offset += len(image)
    output.write_bytes(index + b"".join(images))


def write_bitmap(path, output):
    """One picture on black, as the 24-bit BMP that the power-on screen draws."""
    from PIL import Image  # Slow to load, and only needed here.

    picture = Image.open(io.BytesIO(render(path.read_text(), path))).convert("RGBA")
    Image.alpha_composite(Image.new("RGBA", picture.size, "black"), picture).convert("RGB").save(output, "BMP")


def main():
    writers = {"header": write_header, "archive": write_archive, "bitmap": write_bitmap}
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kind", choices=writers)
    parser.add_argument("source", type=Path, help="the folder of pictures; for a bitmap, one SVG file")
    parser.add_argument("output", type=Path)
    arguments = parser.parse_args()
    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    writers[arguments.kind](arguments.source, arguments.output)


if __name__ == "__main__":
    main()
