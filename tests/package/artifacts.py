"""What the package tests share: the artifacts under test, named by the
build (see CMakeLists.txt beside this file), and small helpers."""

import os
import re
import subprocess
import sys
from pathlib import Path
from typing import NamedTuple

HERE = Path(__file__).resolve().parent
# The e2e helpers drive the programs here too: the desktop, the screens; and
# the checks of the Windows program file.
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE.parent / "win32"))

VERSION = os.environ.get("KVR507_VERSION", "")
# The Debian packages' version: the program's and the packaging's revision.
DEB_VERSION = os.environ.get("KVR507_DEB_VERSION", "")
APP_ID = os.environ.get("KVR507_APP_ID", "")
PUBLISHER = os.environ.get("KVR507_PUBLISHER", "")
# What the zip holds and the setup installs (beside its uninstaller).
WINDOWS_FILES = ["kvr507.exe", "README.txt", "LICENSE.txt", "NOTICES.txt"]


# A function of the program, and the file that defines it: what the tests of
# the debug information look up.
FUNCTION, FUNCTION_FILE = "TKVR507f1::FormCreate", "src/app/kvr507u1.cpp"


def function_line():
    """The line of FUNCTION_FILE where FUNCTION's definition begins."""
    with (HERE.parents[1] / FUNCTION_FILE).open() as source:
        return next(n for n, text in enumerate(source, 1) if f" {FUNCTION}(" in text)


def environment_without(*names):
    """The tests' environment less the variables `names`."""
    return {name: value for name, value in os.environ.items() if name not in names}


class Deb(NamedTuple):
    """A Debian package of one architecture, as the tests find and read it."""
    variable: str  # names the file
    dbgsym: str  # names its debug symbols package
    runner: list  # runs its program here: another processor's under qemu-user
    objdump: str  # disassembles its program
    landing_marks: tuple  # where control-flow protection lets an indirect call land


DEBS = {
    "amd64": Deb("KVR507_DEB", "KVR507_DBGSYM", [], "objdump", ("endbr64",)),
    # A function starts with bti, or with paciasp where it signs its return
    # address, which is a landing mark too.
    "arm64": Deb("KVR507_DEB_ARM64", "KVR507_DBGSYM_ARM64", ["qemu-aarch64-static"],
                 "aarch64-linux-gnu-objdump", ("paciasp", "bti")),
}


def artifact(variable):
    """The path of an artifact named by the build, which must exist."""
    path = os.environ.get(variable)
    if not path:
        raise AssertionError(f"{variable} is not set: run the package tests with ctest "
                             "in the Linux tree that ./dist made")
    if not Path(path).is_file():
        raise AssertionError(f"{path} does not exist: run ./dist first")
    return Path(path)


def release_identity():
    """{KEY: value} of packaging/release.env, the one place the release's
    name, publisher, maintainer's email, homepage and application id are
    written."""
    lines = (HERE.parents[1] / "packaging/release.env").read_text().splitlines()
    return dict(line.split("=", 1) for line in lines if re.match(r"[A-Z0-9_]+=", line))


def hardening_claim(platform):
    """What README's hardening section says of `platform` (Linux, Windows),
    its lines joined."""
    readme = (HERE.parents[1] / "README.md").read_text()
    section = readme.partition("\n### Hardening\n")[2].partition("\n#")[0]
    item = re.search(rf"(?ms)^- \*\*{platform}\*\*.*?(?=^- |\Z)", section)
    if not item:
        raise AssertionError(f"README's hardening section says nothing of {platform}")
    return " ".join(item[0].split())


def run(argv, check=True, timeout=300, text=True, **kwargs):
    """A finished command, output captured as text; fails with its output."""
    result = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=text,
                            timeout=timeout, **kwargs)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, argv))} failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return result

