"""The string and formset compilers refuse what would go wrong at run time, and say where."""

import json
import os
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LANGUAGES = ("fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR")

ENGLISH = '6 Disabled "Disabled"\nBbsUsb "USB" verbatim\nDeviceTest "%d of %s"\n'

FORMSET = """\
struct Values
  uint8_t mode;
  uint16_t speeds[2];
varstore values Values factory
formset "T" guid=3C7E5A19-B2D4-4E60-8F17-A9D0C6E2B458
  form 1 "F"
"""


def run(tool, *arguments):
    return subprocess.run([sys.executable, ROOT / "tools" / tool, *arguments], capture_output=True, text=True).stderr


def write_languages(folder, content):
    for language in LANGUAGES:
        (folder / f"{language}.strings").write_text(content, encoding="utf-8")


def compile_form(folder, *lines):
    (folder / "t.formset").write_text(FORMSET + "".join(f"    {line}\n" for line in lines))
    return run("compile_formset.py", folder / "t.formset", "--output", folder)


@pytest.mark.parametrize("language, line, option, message", [
    ("de-DE", 'DeviceTest "%s von %d"', [], "placeholders"),
    ("de-DE", 'Unknown "x"', ["--require-complete"], "Unknown is not in en-US"),
    ("de-DE", 'BbsUsb "x"', ["--require-complete"], "verbatim"),
    ("en-US", '6 Another "x"', [], "id 6 belongs to Disabled"),
    ("en-US", 'Added "x"', ["--require-complete"], "no translation of Added"),
])
def test_a_faulty_string_table_is_refused(tmp_path, language, line, option, message):
    write_languages(tmp_path, 'Disabled "Off"\nDeviceTest "%d / %s"')
    (tmp_path / "en-US.strings").write_text(ENGLISH)
    if language == "en-US":
        (tmp_path / "en-US.strings").write_text(ENGLISH + line)
    else:
        (tmp_path / f"{language}.strings").write_text(line)
    assert message in run("compile_strings.py", tmp_path, tmp_path, *option)


def test_an_unfinished_translation_builds_is_listed_and_leaves_the_headers_alone(tmp_path):
    write_languages(tmp_path, "")
    (tmp_path / "en-US.strings").write_text(ENGLISH)
    output = tmp_path / "generated"
    assert not run("compile_strings.py", tmp_path, output)
    for path in output.iterdir():
        os.utime(path, (0, 0))

    (tmp_path / "de-DE.strings").write_text('Disabled "Aus"\nGone "Fort"\nBbsUsb "Bus"')
    assert not run("compile_strings.py", tmp_path, output)
    assert {path.name for path in output.iterdir() if path.stat().st_mtime} == {"strings.hii", "package_list.cpp"}
    package_list = (output / "strings.hii").read_bytes()
    assert [text for text in ("Aus", "Fort", "Bus") if text.encode("utf-16-le") in package_list] == ["Aus"]
    listed = subprocess.check_output([sys.executable, ROOT / "tools/compile_strings.py", tmp_path,
                                      "--untranslated", "de-DE"], text=True)
    assert listed.split(maxsplit=1) == ["DeviceTest", '"%d of %s"\n']


@pytest.mark.parametrize("lines, always, message", [
    ('', False, 'lacks "Fan %d"'),
    ('"Fan %d" = "Lüfter %d"\n"Gone" = "Fort"', False, 'no longer say: "Gone"'),
    ('"Fan %d" = "Lüfter"', True, "placeholders"),
    ('"Fan %d" = "A %d"\n"Fan %d" = "B %d"', True, "twice"),
])
def test_a_faulty_translation_of_a_form_is_refused(tmp_path, lines, always, message):
    write_languages(tmp_path, '"English" = "X"\n' + lines)
    description = tmp_path / "t.formset"
    description.write_text(FORMSET.replace('"T"', "\"T\" translations='.'").replace('"F"', '"Fan %d"'))
    arguments = ("compile_formset.py", description, "--output", tmp_path)
    assert bool(run(*arguments)) == always
    assert message in run(*arguments, "--require-complete")


def test_a_character_without_a_glyph_is_refused(tmp_path):
    text = tmp_path / "text"
    text.write_text("Lüfter 風扇 팬\nพัดลม", encoding="utf-8")
    errors = run("subset_font.py", FONT, tmp_path / "subset.ttf", text)
    assert "text:2: error: the font has no glyph for U+0E1E" in errors and "text:1" not in errors
    assert not (tmp_path / "subset.ttf").exists()


@pytest.mark.parametrize("lines, message", [
    (['numeric values.speeds[2] "S"'], "has no element 2"),
    (['numeric values.mode "M" max=300'], "does not fit"),
    (['numeric values.mode "M" max=9 default=10'], "out of range"),
    (['numeric values.mode "M" defualt=1'], "does not take defualt"),
    (['oneof values.mode "M" default=2', '  option "A" 1'], "none of the options"),
    (["suppressif values.mode == 1"], "neither a constant nor a question"),
    (['goto "G" form=2'], "no form 2"),
])
def test_a_faulty_form_is_refused_with_its_line(tmp_path, lines, message):
    error = compile_form(tmp_path, *lines)
    assert "t.formset:7: error" in error and message in error


def test_a_condition_and_its_defaults_are_encoded_as_uefi_says(tmp_path):
    assert not compile_form(tmp_path, 'numeric values.speeds[1] "S" id=0x1234 default=0x0506',
                            "suppressif values.speeds[1] != 7 or 2 * 3 > one", "  locked", "preset values.mode 9")
    assert json.loads((tmp_path / "t.json").read_text())[0]["data"] == "09" "0000" "0605"
    two, three = "450a 0200000000000000", "450a 0300000000000000"
    condition = f"0a82 1286 3412 0700 1702 {two} {three} 3c02 5302 3102 1602 2902 0b02 2902"
    assert bytes.fromhex(condition) in (tmp_path / "t.hii").read_bytes()
