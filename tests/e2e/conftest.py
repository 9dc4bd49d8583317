import re
import shutil

import pytest

from tests.e2e.machine import Machine
from tools.network.local_internet import LocalInternet
from tools.virtual_board import BUILD

FAILURES = BUILD / "failures"


@pytest.fixture
def machine(tmp_path):
    """The virtual board in its factory state, switched off."""
    with Machine(tmp_path) as board:
        yield board
    shutil.rmtree(tmp_path)


@pytest.fixture
def internet(machine):
    """A router and an update server on the board's network card."""
    with LocalInternet() as network:
        network.connect(machine.hardware)
        yield network


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """Fails a test whose firmware has crashed unnoticed, and keeps the screen and diagnostics of a failed one."""
    report = (yield).get_result()
    board = getattr(item, "funcargs", {}).get("machine")
    if board is None or call.when == "teardown":
        return
    if report.passed and not item.get_closest_marker("crashes"):
        try:
            board.check_alive()
        except AssertionError as crash:
            report.outcome, report.longrepr = "failed", str(crash)
    if report.failed:
        FAILURES.mkdir(exist_ok=True)
        kept = FAILURES / re.sub(r"\W+", "_", item.name)
        kept.with_suffix(".log").write_text(board.diagnostics)
        if board.is_on:
            board.screenshot(kept.with_suffix(".png"))
        report.sections.append(("screen and diagnostics", f"{kept}.png\n{kept}.log"))
