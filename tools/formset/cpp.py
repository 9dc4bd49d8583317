"""Writes the C++ face of a compiled formset: its names and its data."""

import textwrap

import hii


def _enumeration(name, values):
    members = "".join(f"      {member} = {value},\n" for member, value in values.items())
    return f"  struct {name} {{\n    enum : uint16_t {{\n{members}    }};\n  }};\n" if values else ""


def header(formset, struct_name, source_name, blobs):
    includes = "".join(f'#include "{name}"\n' for name in ["uefi/factory_variable.h", *formset.imports])
    declarations = textwrap.indent("".join(formset.own_declarations), "  ")
    names = (_enumeration("Question", formset.named_questions) + _enumeration("String", formset.strings.named) +
             _enumeration("Label", formset.labels))
    accessors = "".join(f"  static ByteSpan {name}();\n" for name in blobs)
    return f"""// Generated from {source_name}.
#pragma once

{includes}
struct {struct_name} {{
  static constexpr Guid kGuid = "{formset.guid}"_guid;

#pragma pack(push, 1)
{declarations}#pragma pack(pop)

{names}
{accessors}  static std::span<const FactoryVariable> FactoryVariables();
}};
"""


def _layout_assertions(formset):
    """The description was compiled with our own reading of the structs; the C++ compiler must agree."""
    lines = []
    for store in formset.stores.values():
        if store.type and store.type.members:
            lines.append(f"  static_assert(sizeof({store.type.name}) == {store.type.size});\n")
            lines += [f"  static_assert(offsetof({store.type.name}, {path[1:]}) == {offset});\n"
                      for path, offset in store.used_paths.items() if path]
    return "".join(lines)


def source(formset, struct_name, header_name, blobs, factory_stores):
    arrays = "".join(hii.byte_array(f"k{name}", data) for name, data in blobs.items())
    arrays += "".join(hii.byte_array(f"kDefault{store.id}", store.image) for store in factory_stores)
    variables = "".join(f'    {{u"{store.name}", "{store.guid}"_guid, {store.attributes}, kDefault{store.id}}},\n'
                        for store in factory_stores)
    accessors = "".join(f"ByteSpan {struct_name}::{name}() {{ return k{name}; }}\n" for name in blobs)
    return f"""#include "{header_name}"

#include <array>
#include <cstddef>

namespace {{

using namespace efi;

struct Layouts : {struct_name} {{
{_layout_assertions(formset)}}};

{arrays}
constexpr std::array<FactoryVariable, {len(factory_stores)}> kFactoryVariables = {{{{
{variables}}}}};

}}  // namespace

{accessors}std::span<const FactoryVariable> {struct_name}::FactoryVariables() {{ return kFactoryVariables; }}
"""
