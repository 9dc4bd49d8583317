"""Downloads the source packages pinned in dependencies.txt and unpacks them with Debian's patches.

apt runs on a private source list and private state, so the machine's own configuration is untouched.
"""

import argparse
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from typing import NamedTuple


class Source(NamedTuple):
    name: str
    pin: str
    folder: str = "."


def run(command, what, **options):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **options)
    if result.returncode != 0:
        sys.exit(f"{result.stdout}\nCannot {what}.")
    return result.stdout


def read_pins(path):
    rows = (line.partition("#")[0].split() for line in path.read_text().splitlines())
    return [Source(*row) for row in rows if row]


def debian_archives():
    targets = run(["apt-get", "indextargets", "--no-release-info", "--format", "$(REPO_URI) $(RELEASE)",
                   "Created-By: Packages"], "list the package archives")
    return sorted({line for line in targets.splitlines() if line.endswith((" bookworm", " bookworm-security"))})


def private_apt(archive, state):
    """Returns an apt-get command that knows the source packages of one archive."""
    for folder in ("lists/partial", "cache", "parts"):
        (state / folder).mkdir(parents=True)
    (state / "sources.list").write_text(f"deb-src {archive} main\n")
    apt = ["apt-get", "-q", f"-oDir::Etc::SourceList={state}/sources.list", f"-oDir::Etc::SourceParts={state}/parts",
           f"-oDir::State::Lists={state}/lists", f"-oDir::Cache={state}/cache", "-oAcquire::Retries=3"]
    # An archive that is out of reach does no harm as long as another has the pinned versions.
    subprocess.run([*apt, "update"], capture_output=True)
    return apt


def download(source, apts, folder):
    # Each archive is asked by itself: one may list a version whose files only another still holds.
    complaints = ""
    for apt in apts:
        result = subprocess.run([*apt, "source", "--download-only", source.pin], cwd=folder, capture_output=True,
                                text=True)
        if result.returncode == 0:
            return
        complaints += result.stderr
    sys.exit(f"{complaints}\nCannot download the Debian source package {source.pin}. "
             "If Debian has replaced that version, name its successor in dependencies.txt.")


def stamp_of(source, destination):
    return destination / f"{source.name}.pin"


def is_current(source, destination):
    stamp = stamp_of(source, destination)
    return stamp.exists() and stamp.read_text() == source.pin


def fetch(source, apts, destination):
    with tempfile.TemporaryDirectory(dir=destination) as work:
        download(source, apts, work)
        description = next(Path(work).glob("*.dsc"))
        run(["dpkg-source", "--extract", description, "tree"], f"unpack {source.pin}", cwd=work)
        shutil.rmtree(destination / source.name, ignore_errors=True)
        (Path(work) / "tree" / source.folder).rename(destination / source.name)
    stamp_of(source, destination).write_text(source.pin)
    print(f"   {source.name} ({source.pin})", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("pins", type=Path)
    parser.add_argument("destination", type=Path)
    arguments = parser.parse_args()
    destination = arguments.destination.resolve()
    missing = [source for source in read_pins(arguments.pins) if not is_current(source, destination)]
    if not missing:
        return
    print(f"-- Fetching the sources of {len(missing)} libraries", flush=True)
    destination.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=destination) as state, ThreadPoolExecutor() as pool:
        apts = [private_apt(archive, Path(state) / str(index)) for index, archive in enumerate(debian_archives())]
        list(pool.map(lambda source: fetch(source, apts, destination), missing))


if __name__ == "__main__":
    main()
