#!/usr/bin/env python3
"""A long run: the program on a private X desktop reads a data file of
random-length lines (200 MB by default, most of them shorter than a piece,
some of several pieces), and a user takes the focus to the readings window
and back to the main window every few seconds, so that each round trip
starts a batch of seven readings. Prints the program's resident size
(VmRSS) once a minute and, at the end, how far it strayed after the first
minutes from its value then, each the least it held between two round
trips. Run by hand; it takes as long as it is told.

    benchmarks/soak.py PROGRAM [--wine] [--minutes 20] [--every 5] [--mb 200]

--wine runs PROGRAM (a Windows program) under wine, in a private prefix."""

import argparse
import random
import shutil
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from desktop import Desktop, wait_until  # noqa: E402
from proc_status import status_kib  # noqa: E402
from program import Launcher, Process  # noqa: E402
from screens import DATA_FILE, MAIN, MAIN_POINT, MEMO_POINT, READINGS  # noqa: E402

SEED = 507
# The mean of the line lengths: 200 MB make about 1,750 lines, enough for
# 20 minutes of round trips every 5 s, seven lines each.
MEAN_LINE = 114_000
SETTLED_MINUTE = 5  # the value the rest of the run is held to
WINDOW_TIMEOUT = 60
FOCUS_TIMEOUT = 10


def write_data(path, total):
    """Lines of letters, spaces and 3-byte characters, of lengths drawn
    exponentially about MEAN_LINE (so some run to several pieces)."""
    rng = random.Random(SEED)
    alphabet = "abcdefghijklmnopqrstuvwxyz    0123456789\u20ac".encode()
    stock = bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz ") for _ in range(1 << 16))
    stock += "\u20ac".encode() * (1 << 14)
    stock = stock * 64  # 7 MB to slice the lines from
    lines = 0
    with open(path, "wb") as out:
        written = 0
        while written < total:
            length = min(int(rng.expovariate(1 / MEAN_LINE)), total - written)
            start = rng.randrange(len(stock) - length) if length < len(stock) else 0
            line = stock[start:start + length] + bytes([rng.choice(alphabet)]) + b"\n"
            out.write(line)
            written += len(line)
            lines += 1
    return lines


def resident_mb(pid):
    return status_kib(pid, "VmRSS") * 1024 / 1e6


def peak_mb(pid):
    return status_kib(pid, "VmHWM") * 1024 / 1e6


def round_trip(desktop, process):
    """Into the readings box, then back into the main window: a new batch."""
    def alive(probe):
        def checked():
            if not process.running():
                raise RuntimeError(f"the program ended: {process.output()!r}")
            return probe()
        return checked
    main = desktop.windows(MAIN, process)[0]
    desktop.click(desktop.windows(READINGS, process)[0], *MEMO_POINT)
    wait_until(alive(lambda: desktop.active_window() != main), FOCUS_TIMEOUT,
               "the readings window to take the focus")
    desktop.click(main, *MAIN_POINT)
    wait_until(alive(lambda: desktop.active_window() == main), FOCUS_TIMEOUT,
               "the main window to take the focus")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--minutes", type=float, default=20)
    parser.add_argument("--every", type=float, default=5, help="seconds between round trips")
    parser.add_argument("--mb", type=float, default=200, help="size of the data file")
    args = parser.parse_args()

    workdir = Path(tempfile.mkdtemp(prefix="kvr507-soak-"))
    try:
        lines = write_data(workdir / DATA_FILE, int(args.mb * 1e6))
        print(f"soak: {args.mb:g} MB in {lines} lines, a round trip every {args.every:g} s "
              f"for {args.minutes:g} min", flush=True)
        with Desktop() as desktop:
            launcher = Launcher(desktop, (["wine"] if args.wine else []) + [args.program])
            process = Process(launcher.argv, workdir, launcher.env)
            try:
                for title in (READINGS, MAIN):
                    wait_until(lambda: desktop.windows(title, process) or not process.running(),
                               WINDOW_TIMEOUT, f"the window {title!r}")
                    if not process.running():
                        raise RuntimeError(f"the program ended: {process.output()!r}")
                started = time.monotonic()
                curve = []  # (minute, MB)
                next_sample = 0.0
                while (elapsed := time.monotonic() - started) < args.minutes * 60:
                    round_trip(desktop, process)
                    # The least it holds between two round trips, when the
                    # box holds the fewest readings: what the program keeps
                    # from the batches before, not what it shows.
                    least = resident_mb(process.pid)
                    while time.monotonic() - started - elapsed < args.every:
                        least = min(least, resident_mb(process.pid))
                        time.sleep(0.1)
                    if elapsed >= next_sample:
                        curve.append((elapsed / 60, least))
                        print(f"soak: {curve[-1][0]:5.1f} min  {curve[-1][1]:6.1f} MB",
                              flush=True)
                        next_sample += 60
                peak = peak_mb(process.pid)
            finally:
                process.kill()
                launcher.close()
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    settled = [mb for minute, mb in curve if minute >= SETTLED_MINUTE - 1e-6]
    if settled:
        base = settled[0]
        worst = max(settled, key=lambda mb: abs(mb - base))
        print(f"soak: at {SETTLED_MINUTE} min {base:.1f} MB; after it {min(settled):.1f}-"
              f"{max(settled):.1f} MB, at most {abs(worst - base) / base * 100:.1f} % from it "
              f"(aim: within 10 %); peak resident size over the run (VmHWM) {peak:.1f} MB")


if __name__ == "__main__":
    main()
