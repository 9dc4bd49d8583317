"""The build must refuse what would only fail on the board."""

import io
import random
import subprocess
import sys
from pathlib import Path

import pytest

from tools import compile_pictures

ROOT = Path(__file__).parents[2]
BASE_FIRMWARE = "/usr/share/OVMF/OVMF_CODE_4M.fd"
SQUARE = '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="$frame" height="4"/></svg>'


def run_tool(name, *arguments):
    return subprocess.run([sys.executable, "-m", f"tools.{name}", *arguments], cwd=ROOT, capture_output=True, text=True)


def test_a_full_flash_fails_the_build(tmp_path):
    (tmp_path / "noise").write_bytes(random.Random(1).randbytes(2_200_000))
    run_tool("firmware_file", tmp_path / "noise.ffs", f"raw={tmp_path / 'noise'}")
    result = run_tool("flash_image", BASE_FIRMWARE, tmp_path / "code.fd", tmp_path / "noise.ffs")
    assert result.returncode != 0 and "The flash is full" in result.stderr
    assert not (tmp_path / "code.fd").exists()


@pytest.mark.parametrize("instruction, accepted", [("nop", True), ("syscall", False), ("mov %fs:0x28, %rax", False)])
def test_an_image_must_not_need_a_kernel(tmp_path, instruction, accepted):
    source = f".globl ImageEntry, NotInFirmware; NotInFirmware: ret; ImageEntry: {instruction}; .rodata; .byte 0"
    subprocess.run(["clang-14", "-x", "assembler", "-", "-nostdlib", "-static-pie", "-fuse-ld=lld-14",
                    f"-Wl,-z,norelro,-T,{ROOT}/runtime/image.ld", "-o", tmp_path / "a.elf"],
                   input=source, text=True, check=True)
    result = run_tool("elf_to_pe", tmp_path / "a.elf", tmp_path / "a.efi")
    assert (result.returncode == 0) == accepted
    assert accepted or "ImageEntry" in result.stderr


@pytest.mark.parametrize("names", [["7_a", "7_b"], ["5-9_a", "9_b"], ["1_a", "2_a"], ["0_a"], ["65536_a"], ["a"]])
def test_pictures_need_their_own_valid_id_and_name(tmp_path, names):
    for name in names:
        (tmp_path / f"{name}.svg").write_text(SQUARE)
    with pytest.raises(SystemExit):
        compile_pictures.find_pictures(tmp_path)


def test_an_animation_has_a_different_picture_for_each_id(tmp_path):
    (tmp_path / "source").mkdir()
    (tmp_path / "source/10-12_bar.svg").write_text(SQUARE)
    compile_pictures.write_archive(tmp_path / "source", tmp_path / "pictures.bin")
    assert len({(tmp_path / f"{number}.png").read_bytes() for number in (10, 11, 12)}) == 3


def test_each_picture_is_stored_in_a_form_of_the_same_pixels_that_is_quick_to_read(tmp_path):
    """Opaque: a BMP. Translucent and narrow: the rendered PNG with its rows unfiltered and stored. Wider: as
    rendered."""
    import zlib

    from PIL import Image

    (tmp_path / "source").mkdir()
    (tmp_path / "source/5_opaque.svg").write_text(
        '<svg xmlns="http://www.w3.org/2000/svg" width="7" height="3"><rect width="7" height="3" fill="#123456"/>'
        '<rect x="2" width="3" height="2" fill="#fedcba"/></svg>')
    (tmp_path / "source/6_translucent.svg").write_text(SQUARE.replace("$frame", "2"))
    (tmp_path / "source/7_wide.svg").write_text(
        '<svg xmlns="http://www.w3.org/2000/svg" width="80" height="3"><circle cx="40" cy="1" r="9" fill="#fedcba"/>'
        '</svg>')
    compile_pictures.write_archive(tmp_path / "source", tmp_path / "pictures.bin")
    archive = (tmp_path / "pictures.bin").read_bytes()
    signature, count = compile_pictures.ARCHIVE_HEADER.unpack_from(archive)
    stored = {}
    for index in range(count):
        offset = compile_pictures.ARCHIVE_HEADER.size + index * compile_pictures.ARCHIVE_ENTRY.size
        number, start, size = compile_pictures.ARCHIVE_ENTRY.unpack_from(archive, offset)
        stored[number] = archive[start:start + size]
    assert signature == compile_pictures.ARCHIVE_SIGNATURE and set(stored) == {5, 6, 7}
    assert stored[5][:2] == b"BM" and stored[7] == (tmp_path / "7.png").read_bytes()
    for number, size in [(5, (7, 3)), (6, (4, 4)), (7, (80, 3))]:
        with Image.open(io.BytesIO(stored[number])) as kept, Image.open(tmp_path / f"{number}.png") as drawn:
            assert kept.size == size
            assert list(kept.convert("RGBA").getdata()) == list(drawn.convert("RGBA").getdata())

    rendered = dict(compile_pictures.png_chunks((tmp_path / "6.png").read_bytes()))
    kept = compile_pictures.png_chunks(stored[6])
    assert stored[6][:8] == compile_pictures.PNG_SIGNATURE and kept[-1] == (b"IEND", b"")
    assert {kind: data for kind, data in kept if kind not in (b"IDAT", b"IEND")} == {
        kind: data for kind, data in rendered.items() if kind not in (b"IDAT", b"IEND")}
    deflated = b"".join(data for kind, data in kept if kind == b"IDAT")
    rows = zlib.decompress(deflated)
    assert [rows[row * 17] for row in range(4)] == [0, 0, 0, 0], "each row unfiltered"
    assert deflated[2] & 0b110 == 0 and len(deflated) > len(rows), "a stored block"


def test_a_template_without_keys_gives_no_default_keys(tmp_path):
    keys = tmp_path / "default_keys.cpp"
    empty = run_tool("default_keys", "/usr/share/OVMF/OVMF_VARS_4M.fd", str(keys))
    assert empty.returncode != 0 and "has no PK" in empty.stderr and not keys.exists()

    assert run_tool("default_keys", "/usr/share/OVMF/OVMF_VARS_4M.ms.fd", str(keys)).returncode == 0
    source = keys.read_text()
    assert [name for name in ("PKDefault", "KEKDefault", "dbDefault", "dbxDefault") if f'u"{name}"' in source] == [
        "PKDefault", "KEKDefault", "dbDefault", "dbxDefault"]
