"""What the stages in clean Debian roots share: the root of a release
(tools/debian-root), a command in it (tools/in-root), a copy of the tree
for it, and the stage's steps, each printed with its time."""

import contextlib
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

PROJECT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(PROJECT / "tests" / "package"))
from test_release import copy_of_source  # noqa: E402,F401  (for the stages)

# Every command's bound: what one ./dist takes on two busy cores, with room.
COMMAND_LIMIT = 45 * 60


class StageError(Exception):
    pass


def debian_root(suite, *sets):
    """The path of a root of `suite` with the packages of the install-deps
    `sets`, made or reused by tools/debian-root."""
    result = subprocess.run([str(PROJECT / "tools/debian-root"), suite, *sets],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True,
                            timeout=COMMAND_LIMIT)
    if result.returncode != 0:
        raise StageError(f"no {suite} root (tools/debian-root exited {result.returncode})")
    return Path(result.stdout.strip())


def in_root(root, argv, binds=(), workdir=None, env=None, check=True, timeout=COMMAND_LIMIT):
    """`argv` run in `root` (thrown away after), with each host folder of
    `binds` at the same path inside, in `workdir`, with the variables `env`
    beside the fresh environment of tools/in-root. Its output goes to the
    stage's; fails unless it exits 0 (when `check`)."""
    command = [str(PROJECT / "tools/in-root"), str(root)]
    for folder in binds:
        command += ["--bind", f"{folder}:{folder}"]
    if workdir:
        command += ["--workdir", str(workdir)]
    variables = [f"{name}={value}" for name, value in (env or {}).items()]
    command += ["--", "env", *variables, *map(str, argv)]
    sys.stdout.flush()
    try:
        result = subprocess.run(command, stdin=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise StageError(f"{' '.join(map(str, argv))} took more than {timeout} s: stopped")
    if check and result.returncode != 0:
        raise StageError(f"{' '.join(map(str, argv))} exited {result.returncode}")
    return result


@contextlib.contextmanager
def step(name):
    """A step of the stage, its start and its time printed."""
    print(f"--- {name}", flush=True)
    start = time.monotonic()
    yield
    print(f"--- {name}: {time.monotonic() - start:.0f} s", flush=True)


def jobs():
    """The job count the stage's builds are given: ./test's."""
    return os.environ.get("KVR507_JOBS", "4")


def main(stage):
    """Runs `stage()`; a failure is printed as one line, exit 1. Stopped
    (SIGTERM: ./test's bound), it still cleans up after itself."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        stage()
    except (StageError, AssertionError) as e:
        print(f"FAILED: {e}", flush=True)
        sys.exit(1)
