"""Start-up time of the Windows program under wine, against a minimal Win32
program that shows two windows alike, on a private X desktop (Xvfb with
openbox) with a private 32-bit wine prefix.

Start-up is timed from exec of wine until both windows are mapped, polled
with xdotool, the same way for both programs. One wine server, started
persistent before the first run and ended after the last, serves every run,
so that its start, which swings by hundreds of milliseconds, falls in none.
The two programs take turns run by run, the first of a pair swapping
round by round; the ratio is the median of the ratios of the pairs.

usage: win32_startup.py KVR507_EXE MINIMAL_WIN32_EXE [--runs N]
"""

import argparse
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from desktop import Desktop, DesktopError, wait_until  # noqa: E402
from program import Launcher  # noqa: E402
from screens import DATA_FILE, MAIN, READINGS  # noqa: E402

POLL = 0.01
# Generous: wine's first start in a fresh prefix takes several seconds.
MAP_TIMEOUT = 60
# Lets the program finish its start before the close request, so the close
# is the user's ordinary one and not part of what is timed.
SETTLE = 1.0


def run_once(desktop, launcher, argv):
    """Seconds from start until both windows of the program are mapped."""
    workdir = Path(tempfile.mkdtemp(prefix="kvr507-bench-"))
    (workdir / DATA_FILE).write_bytes(b"a\r\nb\r\nc\r\n")
    process = None
    try:
        started = time.monotonic()
        process = launcher.start(workdir, argv)

        def probe():
            if not process.running():
                raise DesktopError(f"{argv[-1]} ended at start; its output: "
                                   f"{process.output()!r}")
            return bool(desktop.windows(MAIN, process) and desktop.windows(READINGS, process))

        wait_until(probe, MAP_TIMEOUT, f"both windows of {argv[-1]}", interval=POLL)
        mapped = time.monotonic() - started
        time.sleep(SETTLE)
        desktop.close(MAIN, process)
        code = process.wait_exit(timeout=20)
        if code != 0:
            print(f"warning: {Path(argv[-1]).name} ended with exit code {code}",
                  file=sys.stderr)
        return mapped
    finally:
        if process is not None:
            process.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def wineserver(launcher, flag, check=True):
    subprocess.run(["wineserver", flag], env=launcher.env, timeout=120, check=check,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def measure(desktop, launcher, minimal, runs):
    argv = {"kvr507": launcher.argv, "minimal": launcher.argv[:-1] + [minimal]}
    mapped = {name: [] for name in argv}
    wineserver(launcher, "-p")
    try:
        for i in range(runs + 1):  # the first round warms wine and the caches, not counted
            # Which program goes first swaps round by round, so neither
            # always runs in the other's wake.
            for name in (list(argv) if i % 2 else list(reversed(argv))):
                seconds = run_once(desktop, launcher, argv[name])
                if i:
                    mapped[name].append(seconds)
    finally:
        wineserver(launcher, "-k", check=False)

    med = {k: statistics.median(v) for k, v in mapped.items()}
    spread = {k: f"{min(v) * 1000:.0f}..{max(v) * 1000:.0f}" for k, v in mapped.items()}
    ratios = [a / b for a, b in zip(mapped["kvr507"], mapped["minimal"])]
    print(f"win32-startup/kvr507 windows mapped: {med['kvr507'] * 1000:.0f} ms "
          f"(median of {runs}, range {spread['kvr507']} ms)")
    print(f"win32-startup/minimal windows mapped: {med['minimal'] * 1000:.0f} ms "
          f"(range {spread['minimal']} ms)")
    print(f"win32-startup/minimal ratio: {statistics.median(ratios):.2f} "
          f"(median of {runs} pairs, range {min(ratios):.2f}..{max(ratios):.2f}; "
          f"target <= 1.30)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kvr507_exe")
    parser.add_argument("minimal_win32_exe")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    minimal = str(Path(args.minimal_win32_exe).resolve())
    if not Path(minimal).is_file():
        raise SystemExit(f"no program file {args.minimal_win32_exe}")
    with Desktop() as desktop:
        launcher = Launcher(desktop, ["wine", str(Path(args.kvr507_exe).resolve())])
        try:
            measure(desktop, launcher, minimal, args.runs)
        finally:
            launcher.close()


if __name__ == "__main__":
    main()
