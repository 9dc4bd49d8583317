"""How filling a list or a grid grows with its children, timed by list_growth.cpp on the bare toolkit."""

from tests.bench.figure import Figure, median_milliseconds, run_timing_driver


def growth(clock):
    log = run_timing_driver("list_growth", clock)
    for container in ("list", "grid"):
        few, many = (median_milliseconds(log, f"filled {container} of {children}") for children in (100, 1000))
        yield Figure(f"a {container} of 1,000 filled, against one of 100", many / few, 12, "times",
                     f"{many:.1f} and {few:.1f} ms")
