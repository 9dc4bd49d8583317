"""Writes the board's default Secure Boot key stores as a C++ source: PK, KEK, db and dbx as a template of the base
firmware's variable store has them enrolled."""

import argparse
from pathlib import Path

from tools.variable_store import GLOBAL_VARIABLES, VariableStore

IMAGE_SECURITY_DATABASE = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"
# The default store that each key store of the template becomes, in the order in which they are published.
STORES = (("PKDefault", "PK", GLOBAL_VARIABLES), ("KEKDefault", "KEK", GLOBAL_VARIABLES),
          ("dbDefault", "db", IMAGE_SECURITY_DATABASE), ("dbxDefault", "dbx", IMAGE_SECURITY_DATABASE))
BYTES_PER_LINE = 16


def byte_lines(data):
    for start in range(0, len(data), BYTES_PER_LINE):
        yield "    " + " ".join(f"0x{byte:02X}," for byte in data[start:start + BYTES_PER_LINE])


def source(template):
    store = VariableStore(template)
    arrays, rows = [], []
    for default, name, vendor in STORES:
        keys = store.get(name, vendor)
        if not keys:
            raise SystemExit(f"{template} has no {name}")
        arrays += [f"constexpr uint8_t k{name}[] = {{", *byte_lines(keys), "};", ""]
        rows.append(f'    {{u"{default}", k{name}}},')
    return "\n".join([
        f"// Made by tools/default_keys.py from {Path(template).name}.",
        '#include "board/secure_boot_keys/default_keys.h"', "", "namespace board {", "namespace {", "", *arrays,
        "}  // namespace", "", "const DefaultKeyStore kDefaultKeyStores[] = {", *rows, "};", "",
        "}  // namespace board", ""])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("template", help="a variable flash with the keys enrolled")
    parser.add_argument("output", type=Path)
    arguments = parser.parse_args()
    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    arguments.output.write_text(source(arguments.template))


if __name__ == "__main__":
    main()
