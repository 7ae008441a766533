"""What the package tests share: the artifacts under test, named by the
build (see CMakeLists.txt beside this file), and small helpers."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
# The e2e helpers drive the programs here too: the desktop, the screens.
sys.path.insert(0, str(HERE.parent / "e2e"))

VERSION = os.environ.get("KVR507_VERSION", "")
APP_ID = os.environ.get("KVR507_APP_ID", "")


def artifact(variable):
    """The path of an artifact named by the build, which must exist."""
    path = os.environ.get(variable)
    if not path:
        raise AssertionError(f"{variable} is not set: run the package tests with ctest "
                             "in the Linux tree that ./dist made")
    if not Path(path).is_file():
        raise AssertionError(f"{path} does not exist: run ./dist first")
    return Path(path)


def run(argv, check=True, timeout=300, text=True, **kwargs):
    """A finished command, output captured as text; fails with its output."""
    result = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=text,
                            timeout=timeout, **kwargs)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, argv))} failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return result


def check_exe():
    """tests/win32/check-exe as a module: the program file checks and its
    reader of PE resources."""
    path = HERE.parent / "win32" / "check-exe"
    loader = importlib.machinery.SourceFileLoader("check_exe", str(path))
    module_spec = importlib.util.spec_from_loader("check_exe", loader)
    module = importlib.util.module_from_spec(module_spec)
    loader.exec_module(module)
    return module
