"""Start-up time, idle CPU and peak memory of the program, on a private X
desktop (Xvfb with openbox), against two yardsticks: a minimal Qt Widgets
program that shows two empty windows alike, and a plain Qt program that does
the program's job straight on Qt, which shows what our own layers cost; and,
when it is given, the program's arm64 build under qemu-user against the
native one, in the same rounds.

Start-up is timed from exec until both windows are mapped, polled with
xdotool, the same way for every program. The time until the header is in the
readings box is polled by copying the box, which can only start once the
windows are mapped, so it is an upper bound. Peak memory is taken once the
first batch of readings is in the box (for the empty windows, after the same
time). The programs take turns run by run; each ratio is the median of
the ratios of the rounds.

usage: startup.py PROGRAM MINIMAL_QT PLAIN_QT [--arm64 PROGRAM] [--runs N] [--idle SECONDS]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from desktop import Desktop, WindowOwner, wait_until  # noqa: E402
from proc_status import status_kib  # noqa: E402
from program import window_class  # noqa: E402
from screens import DATA_FILE, HEADER, MAIN, READINGS, batch_complete, copy_readings  # noqa: E402

POLL = 0.01
SETTLE = 4.0  # seconds: the program's first batch of seven reads is done by then
OURS = ("kvr507", "arm64")


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Run:
    """One start of a program in a fresh directory with a small data file."""

    def __init__(self, desktop, argv):
        self.desktop = desktop
        self.dir = tempfile.TemporaryDirectory(prefix="kvr507-bench-")
        (Path(self.dir.name) / DATA_FILE).write_bytes(b"a\nb\nc\n")
        self.started = time.monotonic()
        self.process = subprocess.Popen(argv, cwd=self.dir.name, env=desktop.env(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.owner = WindowOwner(window_class(argv), self.process.pid)
        wait_until(lambda: desktop.windows(MAIN, self.owner)
                   and desktop.windows(READINGS, self.owner), 30,
                   f"both windows of {argv[-1]}", interval=POLL)
        self.mapped = time.monotonic() - self.started

    def wait_header(self):
        wait_until(lambda: (copy_readings(self.desktop, self.owner) or [])[-3:] == HEADER, 30,
                   "the header in the readings box", interval=POLL)
        return time.monotonic() - self.started

    def wait_batch(self):
        def probe():
            lines = copy_readings(self.desktop, self.owner)
            return batch_complete(lines), lines
        wait_until(probe, 30, "the first batch of readings")

    def end(self, politely):
        if politely:
            self.desktop.close(MAIN, self.owner)
        else:
            self.process.terminate()
        code = self.process.wait(timeout=20)
        self.dir.cleanup()
        if politely and code != 0:
            print(f"warning: the program ended with exit code {code}", file=sys.stderr)


def measure(desktop, programs, runs, idle):
    mapped = {name: [] for name in programs}
    rss = {name: [] for name in programs}
    header = []
    for i in range(runs + 1):  # the first round warms the caches and is not counted
        for name, path in programs.items():
            run = Run(desktop, path)
            if name == "minimal":
                time.sleep(max(0.0, SETTLE - run.mapped))
            else:
                t_header = run.wait_header()
                run.wait_batch()
                if i and name == "kvr507":
                    header.append(t_header)
            if i:
                mapped[name].append(run.mapped)
                rss[name].append(status_kib(run.process.pid, "VmHWM"))
            # Closing its main window ends only our program.
            run.end(politely=name in OURS)

    run = Run(desktop, programs["kvr507"])
    run.wait_batch()
    before, t0 = cpu_seconds(run.process.pid), time.monotonic()
    time.sleep(idle)
    idle_share = (cpu_seconds(run.process.pid) - before) / (time.monotonic() - t0)
    run.end(politely=True)

    def ratio(values, yardstick):
        return statistics.median(a / b for a, b in zip(values["kvr507"], values[yardstick]))

    med = {k: statistics.median(v) for k, v in mapped.items()}
    med_rss = {k: statistics.median(v) for k, v in rss.items()}
    print(f"startup/kvr507 windows mapped: {med['kvr507'] * 1000:.0f} ms (median of {runs})")
    print(f"startup/kvr507 header in box: {statistics.median(header) * 1000:.0f} ms "
          f"(upper bound: polled by copying after mapping)")
    print(f"startup/minimal-qt windows mapped: {med['minimal'] * 1000:.0f} ms")
    print(f"startup/plain-qt windows mapped: {med['plain'] * 1000:.0f} ms")
    print(f"startup/minimal-qt ratio: {ratio(mapped, 'minimal'):.2f} (target <= 1.30)")
    print(f"startup/plain-qt ratio: {ratio(mapped, 'plain'):.2f} (target <= 1.05)")
    print(f"idle cpu: {idle_share * 100:.2f}% of one core over {idle:g} s (target <= 0.50%)")
    print(f"rss/kvr507 peak: {med_rss['kvr507']:.0f} kB, "
          f"rss/minimal-qt peak: {med_rss['minimal']:.0f} kB, "
          f"rss/plain-qt peak: {med_rss['plain']:.0f} kB")
    # Two empty windows hold no text box, labels or clock: the plain program
    # of the same job is the memory's yardstick, the minimal one a reference.
    plain_over_minimal = statistics.median(a / b for a, b in zip(rss["plain"], rss["minimal"]))
    print(f"rss/minimal-qt ratio: {ratio(rss, 'minimal'):.2f} (no target; plain-qt's own "
          f"{plain_over_minimal:.2f}: what a text box, labels and a clock add)")
    print(f"rss/plain-qt ratio: {ratio(rss, 'plain'):.2f} (target <= 1.05)")
    if "arm64" in programs:
        arm64_ratio = statistics.median(a / b for a, b in zip(mapped["arm64"], mapped["kvr507"]))
        print(f"startup/kvr507 arm64 under qemu windows mapped: {med['arm64'] * 1000:.0f} ms, "
              f"{arm64_ratio:.2f} times the native program's")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("minimal_qt")
    parser.add_argument("plain_qt")
    parser.add_argument("--arm64", help="the program's arm64 build, run under qemu-aarch64-static")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--idle", type=float, default=30.0)
    args = parser.parse_args()
    # Absolute, since each run has a working directory of its own.
    programs = {name: [str(Path(path).resolve())] for name, path in
                (("kvr507", args.program), ("minimal", args.minimal_qt), ("plain", args.plain_qt))}
    if args.arm64:
        programs["arm64"] = ["qemu-aarch64-static", str(Path(args.arm64).resolve())]
    with Desktop() as desktop:
        measure(desktop, programs, args.runs, args.idle)


if __name__ == "__main__":
    main()
