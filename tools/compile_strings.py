#!/usr/bin/env python3
"""Compiles the driver's string table into its HII package list and the header of string names."""

import argparse
import re
import sys
from dataclasses import dataclass
from pathlib import Path

import hii
from hii import SourceError

PACKAGE_LIST_GUID = "5C0E7A1D-93B4-4F62-8D27-6A41E0B9C3F5"
LANGUAGE_NAME = "LanguageName"

_ENTRY = re.compile(
    rf"\s*(?:(?P<id>\d+)\s+)?(?:(?P<name>[A-Z]\w*)\s+)?(?P<text>{hii.QUOTED})(?P<verbatim>\s+verbatim)?\s*")


@dataclass
class Entry:
    where: str
    id: int | None
    text: str = ""
    verbatim: bool = False


def read_language(path):
    """The entries of one language's file, by name."""
    entries = {}
    entry = None
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        where = f"{path}:{number}"
        if not line.strip() or line.lstrip().startswith("#"):
            entry = None
            continue
        match = _ENTRY.fullmatch(line)
        if not match or not (match["name"] or entry and not match["id"]):
            raise SourceError(where, 'expected [id] Name "text"')
        if match["name"] in entries:
            raise SourceError(where, f"{match['name']} is defined twice")
        if match["name"]:
            entry = entries[match["name"]] = Entry(where, int(match["id"]) if match["id"] else None)
        entry.text += hii.unquote(match["text"], where)
        entry.verbatim |= bool(match["verbatim"])
    return entries


def assign_ids(entries):
    owners = {}
    for name, entry in entries.items():
        if entry.id is not None and owners.setdefault(entry.id, name) != name:
            raise SourceError(entry.where, f"id {entry.id} belongs to {owners[entry.id]}")
    unnumbered = (entry for entry in entries.values() if entry.id is None)
    for string_id, entry in enumerate(unnumbered, max(owners, default=0) + 1):
        entry.id = string_id


def untranslated(base, translated):
    return [name for name, entry in base.items() if name not in translated and not entry.verbatim]


def translate(base, path, require_complete):
    """One language's texts by id. A string that it lacks keeps its English text."""
    texts = {entry.id: entry.text for entry in base.values()}
    translated = read_language(path)
    for name, entry in translated.items():
        if name in base and not base[name].verbatim:
            hii.check_placeholders(base[name].text, entry.text, entry.where)
            texts[base[name].id] = entry.text
        elif require_complete:
            raise SourceError(entry.where, f"{name} is not in {hii.BASE_LANGUAGE}.strings, or is verbatim there")
    missing = untranslated(base, translated)
    if missing and require_complete:
        raise SourceError(path, "no translation of " + ", ".join(missing))
    return texts


def add_language_names(base, texts):
    """Gives each language a string of its own name that reads the same in every language, so that the language menu
    needs no string written at run time. Returns the names of those strings by language."""
    if LANGUAGE_NAME not in base:
        return {}
    own_name, first_id = base[LANGUAGE_NAME].id, max(entry.id for entry in base.values()) + 1
    names = {}
    for string_id, language in enumerate(hii.LANGUAGES, first_id):
        name = names[language] = LANGUAGE_NAME + "Of" + "".join(part.capitalize() for part in language.split("-"))
        base[name] = Entry("generated", string_id, texts[language][own_name], verbatim=True)
        for table in texts.values():
            table[string_id] = texts[language][own_name]
    return names


def names_header(entries, language_names):
    names = "".join(f"  {name} = {entry.id},\n" for name, entry in entries.items())
    languages = "".join(f'    {{"{language}", Str::{name}}},\n' for language, name in language_names.items())
    table = f"""
// Each language's own name, the same in every language.
struct LanguageNameString {{
  const char* code;
  Str name;
}};

inline constexpr LanguageNameString kLanguageNameStrings[] = {{
{languages}}};
""" if languages else ""
    return f"""// The names of the driver's strings. Generated from resources/strings/.
#pragma once

#include <cstdint>

enum class Str : uint16_t {{
  None = 0,
{names}}};

constexpr uint16_t ToStringId(Str string) {{ return static_cast<uint16_t>(string); }}
{table}"""


PACKAGE_HEADER = """// The driver's HII package list, for programs that are not loaded from a firmware image. Generated.
#pragma once

#include <cstdint>
#include <span>

std::span<const uint8_t> DriverStringPackageList();
"""


def package_source(package_list):
    return ('#include "resources/strings/package_list.h"\n\n' + hii.byte_array("kPackageList", package_list) +
            "\nstd::span<const uint8_t> DriverStringPackageList() { return kPackageList; }\n")


def compile_table(source, output, require_complete):
    base = read_language(source / f"{hii.BASE_LANGUAGE}.strings")
    assign_ids(base)
    texts = {hii.BASE_LANGUAGE: {entry.id: entry.text for entry in base.values()}}
    texts |= {language: translate(base, source / f"{language}.strings", require_complete)
              for language in hii.LANGUAGES[1:]}
    language_names = add_language_names(base, texts)
    packages = [hii.string_package(language, texts[language]) for language in hii.LANGUAGES]
    package_list = hii.package_list(PACKAGE_LIST_GUID, packages)
    hii.write_if_changed(output / "strings.h", names_header(base, language_names))
    hii.write_if_changed(output / "strings.hii", package_list)
    hii.write_if_changed(output / "package_list.h", PACKAGE_HEADER)
    hii.write_if_changed(output / "package_list.cpp", package_source(package_list))


def print_untranslated(source, language):
    base = read_language(source / f"{hii.BASE_LANGUAGE}.strings")
    for name in untranslated(base, read_language(source / f"{language}.strings")):
        print(f"{name:<29} {hii.quote(base[name].text)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source", type=Path, help="the folder of <language>.strings files")
    task = parser.add_mutually_exclusive_group(required=True)
    task.add_argument("output", type=Path, nargs="?", help="the folder for the generated files")
    task.add_argument("--untranslated", choices=hii.LANGUAGES[1:], help="print the strings that a language lacks")
    parser.add_argument("--require-complete", action="store_true",
                        help="fail when a language lacks a string or translates one that is gone")
    arguments = parser.parse_args()
    try:
        if arguments.untranslated:
            print_untranslated(arguments.source, arguments.untranslated)
        else:
            compile_table(arguments.source, arguments.output, arguments.require_complete)
    except SourceError as error:
        sys.exit(str(error))


if __name__ == "__main__":
    main()
