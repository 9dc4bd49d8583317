"""Lets each fuzzing harness search for the given time, a few at once, and prints what each found.

Every harness starts from its committed corpus (tests/fuzz/corpus/<harness>/) and grows a working one in the build
folder, so that a second run goes on where the first stopped. An input that fails is left in build/fuzz/findings/;
once the parser is mended, copy it into the committed corpus so that the host tests replay it.
"""

import argparse
import concurrent.futures
import pathlib
import re
import subprocess
import sys

SOURCE = pathlib.Path(__file__).resolve().parent
BUILD = SOURCE.parent.parent / "build" / "fuzz"
HARNESSES = sorted(path.name for path in (SOURCE / "corpus").iterdir() if path.is_dir())

# libFuzzer's last status line, e.g. "#123456 DONE   cov: 812 ft: 2301 corp: 95/4120b ...".
STATUS_LINE = re.compile(r"^#(\d+)\s+(?:DONE|INITED|NEW|REDUCE|pulse)\s+cov: (\d+)", re.MULTILINE)


def run(name, seconds):
    working = BUILD / "corpus" / name
    findings = BUILD / "findings" / name
    working.mkdir(parents=True, exist_ok=True)
    findings.mkdir(parents=True, exist_ok=True)
    log = BUILD / "findings" / f"{name}.log"
    with open(log, "w") as out:
        result = subprocess.run(
            [BUILD / "bin" / f"fuzz_{name}", f"-max_total_time={seconds}", "-print_final_stats=1", "-timeout=10",
             "-rss_limit_mb=2048", f"-artifact_prefix={findings}/", working, SOURCE / "corpus" / name],
            stdout=out, stderr=subprocess.STDOUT, cwd=BUILD)
    text = log.read_text(errors="replace")
    lines = STATUS_LINE.findall(text)
    executions, coverage = lines[-1] if lines else ("0", "0")
    verdict = "ok" if result.returncode == 0 else f"FOUND (see {log.relative_to(BUILD.parent.parent)})"
    return f"{name:16}{int(executions):>12}{int(coverage):>8}  {verdict}", result.returncode == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("harnesses", nargs="*", metavar="harness", help=f"only some of: {', '.join(HARNESSES)}")
    parser.add_argument("--seconds", type=int, default=600, help="how long each harness searches")
    parser.add_argument("--jobs", type=int, default=2, help="how many harnesses search at once")
    arguments = parser.parse_args()
    names = arguments.harnesses or HARNESSES
    if unknown := set(names) - set(HARNESSES):
        parser.error(f"no such harness: {', '.join(sorted(unknown))}")

    print(f"{'harness':16}{'executions':>12}{'edges':>8}", flush=True)
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        for line, passed in pool.map(lambda name: run(name, arguments.seconds), names):
            print(line, flush=True)
            failed += not passed
    return 1 if failed else 0


sys.exit(main())
