"""Measures the shipped firmware on the virtual board and prints each figure beside its target.

Times are ratios within one run, and medians of several tries. The unit is one full-screen alpha composite. Each
timing figure is measured twice: in guest time, while the board counts its instructions, which is the figure held
against its target and repeats on a busy host; and in wall time, for information, each against a unit measured by
the same clock.
"""

import argparse
import contextlib
import os
import sys

from tests.bench import boot, download_bench, lists, screens
from tests.bench.figure import Clock

GROUPS = {"flash": boot.flash_use, "boot": boot.share_of_boot, "parse": boot.parse_growth, "lists": lists.growth,
          "screens": screens.figures, "download": download_bench.figures}
UNTIMED_GROUPS = {"flash"}


def measure(name):
    """The group's figures in guest time, each with the same figure in wall time where it is one of time."""
    figures = list(GROUPS[name](Clock.GUEST))
    wall = {} if name in UNTIMED_GROUPS else {figure.what: figure for figure in GROUPS[name](Clock.WALL)}
    for figure in figures:
        detail = figure.detail.strip()
        if figure.timed and (other := wall.get(figure.what)):
            detail = f"guest {detail}; wall {other.value:.2f} {other.unit}: {other.detail.strip()}"
        yield figure._replace(detail=detail)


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
        for figure in measure(name):
            verdict = "ok" if figure.value <= figure.limit else "MISSED"
            missed += verdict != "ok"
            print(f"{figure.what:63}{figure.value:9.2f}{figure.limit:9g} {figure.unit:7}{verdict:8}{figure.detail}",
                  flush=True)
    return 1 if missed else 0


sys.exit(main())
