#!/usr/bin/env python3
"""Runs the end-to-end smoke scenarios, a normal start and a missing data
file, against a program that a package put in place.

usage: smoke.py COMMAND...   (e.g. root/usr/bin/kvr507, or wine .../kvr507.exe)
"""

import os
import subprocess
import sys
from pathlib import Path

E2E = Path(__file__).resolve().parent.parent / "e2e"
sys.path.insert(0, str(E2E))
from program import command_variable  # noqa: E402

SCENARIOS = ["test_readings", "test_missing_file"]


def run_smoke(command, scenarios=SCENARIOS, timeout=900):
    """The finished run of the scenarios against `command` (an argument
    list), output captured."""
    env = dict(os.environ, KVR507_COMMAND=command_variable(command), PYTHONDONTWRITEBYTECODE="1")
    return subprocess.run([sys.executable, "-m", "unittest", "-v", *scenarios], cwd=E2E,
                          env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=timeout)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    result = run_smoke(sys.argv[1:])
    print(result.stdout, end="")
    sys.exit(result.returncode)
