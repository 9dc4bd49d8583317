"""The string and formset compilers refuse what would go wrong at run time, and say where."""

import json
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]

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


def compile_form(folder, *lines):
    (folder / "t.formset").write_text(FORMSET + "".join(f"    {line}\n" for line in lines))
    return run("compile_formset.py", folder / "t.formset", "--output", folder)


@pytest.mark.parametrize("language, line, option, message", [
    ("de-DE", 'DeviceTest "%s von %d"', [], "placeholders"),
    ("de-DE", 'Unknown "x"', [], "not in en-US"),
    ("en-US", '6 Another "x"', [], "id 6 belongs to Disabled"),
    ("en-US", "", ["--require-complete"], "DeviceTest"),
])
def test_a_faulty_string_table_is_refused(tmp_path, language, line, option, message):
    source = shutil.copytree(ROOT / "resources/strings", tmp_path / "strings")
    for name, added in (("en-US", 'DeviceTest "%d of %s"'), (language, line)):
        with open(source / f"{name}.strings", "a") as table:
            table.write(f"\n{added}\n")
    assert message in run("compile_strings.py", source, tmp_path, *option)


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
