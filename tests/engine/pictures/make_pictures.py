"""Makes the picture files of this folder, and beside each a .rgb file with what an independent decoder reads in it.

It is run by hand, and needs cjpeg and djpeg (libjpeg-turbo-progs).
"""

import io
import struct
import subprocess
from pathlib import Path

from PIL import Image, ImageDraw

FOLDER = Path(__file__).parent
SIZE = (37, 19)  # No multiple of a JPEG block, nor of a byte of pixels.

JPEG_OPTIONS = {
    "444": "-sample 1x1",
    "420": "-sample 2x2 -optimize",
    "444_restarts": "-sample 1x1 -restart 1B",
    "420_restarts": "-sample 2x2 -restart 2B",
}
UNSUPPORTED_JPEG_OPTIONS = {"422": "-sample 2x1", "progressive": "-progressive", "grey": "-grayscale"}


def source():
    picture = Image.new("RGB", SIZE)
    picture.putdata([(7 * x, 13 * y, 255 - 5 * x - 3 * y) for y in range(SIZE[1]) for x in range(SIZE[0])])
    ImageDraw.Draw(picture).ellipse((4, 2, 24, 15), fill="orange", outline="white")
    return picture


def encoded(picture, form):
    file = io.BytesIO()
    picture.save(file, form)
    return file.getvalue()


def four_bit_bmp(picture):
    """Pillow reads these but does not write them."""
    indexed = picture.quantize(16)
    palette = b"".join(bytes([*reversed(indexed.getpalette()[3 * i:3 * i + 3]), 0]) for i in range(16))
    rows = indexed.tobytes("raw", "P;4", (SIZE[0] * 4 + 31) // 32 * 4, -1)
    offset = 54 + len(palette)
    return struct.pack("<2sIIIIiiHH24x", b"BM", offset + len(rows), 0, offset, 40, *SIZE, 1, 4) + palette + rows


def run(command, data):
    return subprocess.run(command.split(), input=data, stdout=subprocess.PIPE, check=True).stdout


def write(name, file, decoded):
    (FOLDER / name).write_bytes(file)
    (FOLDER / f"{name}.rgb").write_bytes(Image.open(io.BytesIO(decoded)).convert("RGB").tobytes())


def main():
    picture = source()
    bitmaps = {1: encoded(picture.convert("1"), "BMP"), 4: four_bit_bmp(picture), 8: encoded(picture.quantize(), "BMP"),
               24: encoded(picture, "BMP"), 32: encoded(picture.convert("RGBA"), "BMP")}
    for depth, file in bitmaps.items():
        write(f"{depth}.bmp", file, file)
    for name, options in JPEG_OPTIONS.items():
        file = run(f"cjpeg -quality 90 {options}", encoded(picture, "PPM"))
        write(f"{name}.jpg", file, run("djpeg -nosmooth", file))
    for name, options in UNSUPPORTED_JPEG_OPTIONS.items():
        (FOLDER / f"{name}.jpg").write_bytes(run(f"cjpeg {options}", encoded(picture, "PPM")))


if __name__ == "__main__":
    main()
