#!/usr/bin/env python3
"""Compiles a formset description (docs/formsets.md).

For <folder>/<name>.formset it writes, under the same folder in the output tree:
  <name>_formset.h, .cpp   the struct <Name>FormSet: names, types and all the data
  <name>.hii               the HII package list
  <name>.json              the factory variables, with the place of every member
  <name>.setupdata         the built-in setup data; empty unless stores have an index
"""

import argparse
import json
import sys
from pathlib import Path

import hii
from formset import cpp
from formset.compiler import FormSet, blaming
from formset.setup_data import build_setup_data
from formset.storage import NON_VOLATILE, defaults_image
from formset.strings import read_translations

ROOT = Path(__file__).resolve().parent.parent


def translations_into(formset, language):
    path = formset.translations / f"{language}.strings"
    formset.reader.inputs.append(path)
    return read_translations(path)


def check_complete(formset, language, translations):
    for fault, texts in (("lacks", formset.strings.untranslated(translations)),
                         ("translates what the forms no longer say:", formset.strings.obsolete(translations))):
        if texts:
            raise formset.statement.error(f"{language} {fault} {', '.join(map(hii.quote, texts))}")


def string_packages(formset, require_complete):
    packages = [formset.strings.package(hii.BASE_LANGUAGE, {})]
    for language in hii.LANGUAGES[1:] if formset.translations else ():
        translations = translations_into(formset, language)
        if require_complete:
            check_complete(formset, language, translations)
        packages.append(formset.strings.package(language, translations))
    return packages


def describe(store):
    members = {path.lstrip("."): [offset, scalar.size] for path, offset, scalar in store.type.scalars()}
    return {"name": store.name, "guid": store.guid, "attributes": store.attributes, "data": store.image.hex(),
            "members": members}


def write_outputs(formset, path, output, require_complete):
    name = path.stem
    struct_name = name.title().replace("_", "") + "FormSet"
    folder = path.parent.relative_to(ROOT) if path.is_relative_to(ROOT) else Path()
    factory = [store for store in formset.stores.values() if store.factory]
    settings = [store for store in factory if store.attributes & NON_VOLATILE]

    packages = [formset.package] + string_packages(formset, require_complete)
    blobs = {"FormPackage": formset.package, "PackageList": hii.package_list(formset.guid, packages)}
    if settings:
        blobs["StandardDefaults"] = defaults_image(settings)
    if any(store.index is not None for store in formset.stores.values()):
        with blaming(formset.statement):
            blobs["SetupData"] = build_setup_data(formset)

    header = folder / f"{name}_formset.h"
    source = output / folder / f"{name}_formset.cpp"
    hii.write_if_changed(output / header, cpp.header(formset, struct_name, folder / path.name, blobs))
    hii.write_if_changed(source, cpp.source(formset, struct_name, header, blobs, factory))
    hii.write_if_changed(output / folder / f"{name}.hii", blobs["PackageList"])
    hii.write_if_changed(output / folder / f"{name}.setupdata", blobs.get("SetupData", b""))
    hii.write_if_changed(output / folder / f"{name}.json", json.dumps([describe(store) for store in settings]))
    hii.write_if_changed(source.with_suffix(".d"), f"{source}: {' '.join(map(str, formset.reader.inputs))}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("description", type=Path)
    task = parser.add_mutually_exclusive_group(required=True)
    task.add_argument("--output", type=Path, help="the root of the generated files")
    task.add_argument("--untranslated", choices=hii.LANGUAGES[1:], help="print the texts that a language lacks")
    parser.add_argument("--require-complete", action="store_true",
                        help="fail when a language lacks a text or translates one that is gone")
    arguments = parser.parse_args()
    try:
        path = arguments.description.resolve()
        formset = FormSet(path, ROOT)
        if arguments.output:
            write_outputs(formset, path, arguments.output.resolve(), arguments.require_complete)
            return
        for text in formset.strings.untranslated(translations_into(formset, arguments.untranslated)):
            print(f'{hii.quote(text)} = ""')
    except hii.SourceError as error:
        sys.exit(str(error))


if __name__ == "__main__":
    main()
