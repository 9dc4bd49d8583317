"""Compiles the interface's pictures, which are SVG files named <id>_<name>.svg.

A file named <first id>-<last id>_<name>.svg is an animation. It is drawn once for each id, with $frame replaced by
the frame's number, $progress by its place in the cycle from 0 up to 1, and $angle by that place in degrees. For a shape
that looks the same after a fifth of a turn there is $fifth_angle, which goes only that far.

The image file holds each picture as PNG (a narrow one with its rows stored, not deflated), or as BMP when it has no
transparency.
"""

import argparse
import io
import re
import struct
import subprocess
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from string import Template
from typing import NamedTuple

# The format of board/image_file/picture_archive.h.
ARCHIVE_HEADER = struct.Struct("<4sI")
ARCHIVE_ENTRY = struct.Struct("<III")
ARCHIVE_SIGNATURE = b"PICT"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# The bit depth and colour type in a PNG's header chunk: eight bits each of red, green, blue and alpha.
HEADER_DEPTH_AND_COLOR = slice(8, 10)
EIGHT_BIT_RGBA = bytes((8, 6))
# The decoder inflates one row at a time, and zlib takes its fast loop only with this much room for output: shorter
# rows are inflated a code at a time, slowly.
INFLATE_FAST_OUTPUT = 258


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


def png_chunks(png):
    chunks, offset = [], len(PNG_SIGNATURE)
    while offset < len(png):
        (length,) = struct.unpack_from(">I", png, offset)
        chunks.append((png[offset + 4:offset + 8], png[offset + 8:offset + 8 + length]))
        offset += 12 + length
    return chunks


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def unpacked_png(png, pixels, row_size):
    """The same PNG with its rows unfiltered in stored deflate blocks, its other chunks as they were."""
    rows = b"".join(b"\0" + pixels[start:start + row_size] for start in range(0, len(pixels), row_size))
    chunks = [(kind, data) for kind, data in png_chunks(png) if kind not in (b"IDAT", b"IEND")]
    return PNG_SIGNATURE + b"".join(png_chunk(kind, data) for kind, data in chunks) + png_chunk(
        b"IDAT", zlib.compress(rows, 0)) + png_chunk(b"IEND", b"")


def stored_form(png):
    """Pictures are kept in forms that take more room, which the firmware volume's compression gives back, and that are
    read at every start without inflating and unfiltering rows: one without transparency as a 24-bit BMP of the same
    pixels, a narrow one with transparency as a PNG whose rows are unfiltered and stored."""
    from PIL import Image  # Slow to load, and only needed here.

    with Image.open(io.BytesIO(png)) as picture:
        if picture.mode not in ("RGB", "RGBA"):
            return png
        if picture.mode == "RGBA" and picture.getextrema()[3] != (255, 255):
            row_size = 4 * picture.width
            header = png_chunks(png)[0][1]
            plain = picture.info.get("interlace", 0) == 0 and header[HEADER_DEPTH_AND_COLOR] == EIGHT_BIT_RGBA
            short = row_size < INFLATE_FAST_OUTPUT
            return unpacked_png(png, picture.tobytes(), row_size) if plain and short else png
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
