"""Measures the shipped firmware on the virtual board and prints each figure beside its target.

Times are ratios within one run, and medians of several tries. The unit is one full-screen alpha composite.
"""

import argparse
import contextlib
import os
import sys

from tests.bench import boot, download_bench, lists, screens

GROUPS = {"flash": boot.flash_use, "boot": boot.share_of_boot, "parse": boot.parse_growth, "lists": lists.growth,
          "screens": screens.figures, "download": download_bench.figures}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("groups", nargs="*", metavar="group", help=f"only some of: {', '.join(GROUPS)}")
    names = parser.parse_args().groups or GROUPS
    if unknown := set(names) - GROUPS.keys():
        parser.error(f"no such group: {', '.join(unknown)}")
    with contextlib.suppress(PermissionError):
        os.nice(-20)  # On a busy host, QEMU would be timed while it waits for a processor.

    missed = 0
    print(f"{'':63}{'measured':>9}{'at most':>9}")
    for name in names:
        for figure in GROUPS[name]():
            verdict = "ok" if figure.value <= figure.limit else "MISSED"
            missed += verdict != "ok"
            print(f"{figure.what:63}{figure.value:9.2f}{figure.limit:9g} {figure.unit:7}{verdict:8}{figure.detail}",
                  flush=True)
    return 1 if missed else 0


sys.exit(main())
