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


def test_an_opaque_picture_is_stored_as_a_bitmap_of_the_same_pixels(tmp_path):
    from PIL import Image

    (tmp_path / "source").mkdir()
    (tmp_path / "source/5_opaque.svg").write_text(
        '<svg xmlns="http://www.w3.org/2000/svg" width="7" height="3"><rect width="7" height="3" fill="#123456"/>'
        '<rect x="2" width="3" height="2" fill="#fedcba"/></svg>')
    (tmp_path / "source/6_translucent.svg").write_text(SQUARE.replace("$frame", "2"))
    compile_pictures.write_archive(tmp_path / "source", tmp_path / "pictures.bin")
    archive = (tmp_path / "pictures.bin").read_bytes()
    signature, count = compile_pictures.ARCHIVE_HEADER.unpack_from(archive)
    stored = {}
    for index in range(count):
        offset = compile_pictures.ARCHIVE_HEADER.size + index * compile_pictures.ARCHIVE_ENTRY.size
        number, start, size = compile_pictures.ARCHIVE_ENTRY.unpack_from(archive, offset)
        stored[number] = archive[start:start + size]
    assert signature == compile_pictures.ARCHIVE_SIGNATURE and set(stored) == {5, 6}
    assert stored[5][:2] == b"BM" and stored[6] == (tmp_path / "6.png").read_bytes()
    with Image.open(io.BytesIO(stored[5])) as bitmap, Image.open(tmp_path / "5.png") as drawn:
        assert bitmap.size == (7, 3)
        assert list(bitmap.convert("RGBA").getdata()) == list(drawn.convert("RGBA").getdata())


def test_a_template_without_keys_gives_no_default_keys(tmp_path):
    keys = tmp_path / "default_keys.cpp"
    empty = run_tool("default_keys", "/usr/share/OVMF/OVMF_VARS_4M.fd", str(keys))
    assert empty.returncode != 0 and "has no PK" in empty.stderr and not keys.exists()

    assert run_tool("default_keys", "/usr/share/OVMF/OVMF_VARS_4M.ms.fd", str(keys)).returncode == 0
    source = keys.read_text()
    assert [name for name in ("PKDefault", "KEKDefault", "dbDefault", "dbxDefault") if f'u"{name}"' in source] == [
        "PKDefault", "KEKDefault", "dbDefault", "dbxDefault"]
