#!/usr/bin/env python3
"""Figures for hostile data files: for each, the program's peak resident size,
the longest time its count stood still while a batch read, what the readings
box showed and how the program ended. Runs the program as the end-to-end
scenarios do (a private X server, wine for a Windows program), with a
watchdog that ends it past GUARD_KIB or when a close goes unheeded.

    benchmarks/hostile_files.py PROGRAM [--wine] [--read-fault FOLDERS]

FOLDERS: the read fault library's folders, as the build writes them (e.g.
build/linux/tests/e2e/read_fault64); without them the failing cases are left
out. Prints one line per file."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from desktop import Desktop  # noqa: E402
from program import Launcher, Process, with_read_fault  # noqa: E402
from screens import DATA_FILE, MAIN, MAIN_POINT, READINGS, copy_box, copy_readings  # noqa: E402
from test_hostile_files import Watchdog, sparse_file, worst_count_gap  # noqa: E402

GUARD_KIB = 1024 * 1024
SAMPLE_SECONDS = 6
BATCH_SECONDS = 4
CLOSE_SECONDS = 10


def cases():
    line = b"0123456789abcdef" * (64 << 16)
    return [
        ("/dev/zero", lambda p: os.symlink("/dev/zero", p), None),
        ("/dev/urandom", lambda p: os.symlink("/dev/urandom", p), None),
        ("2 GB sparse, no line end", lambda p: sparse_file(p, 2 << 30), None),
        ("64 MB line, then after", lambda p: p.write_bytes(line + b"\nafter\n"), None),
        ("reads keep failing", lambda p: p.write_bytes(b"a\nb\n"), "2-"),
        ("read fails once after a CR",
         lambda p: p.write_bytes(b"q" * 255 + b"\r\nnext\nlast\n"), "2"),
    ]


def summary(lines):
    """The box's lines, long ones as their length and first characters."""
    def one(line):
        return line if len(line) <= 24 else f"{line[:12]}...({len(line)} chars)"
    return "[" + ", ".join(one(x) for x in lines) + "]" if lines is not None else "(no box)"


def wait(probe, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if probe():
            return True
        time.sleep(0.1)
    return False


def measure(desktop, launcher, name, make, failing):
    workdir = Path(tempfile.mkdtemp(prefix="kvr507-hostile-"))
    make(workdir / DATA_FILE)
    env = launcher.env if failing is None else with_read_fault(launcher.env, failing)
    started = time.monotonic()
    process = Process(launcher.argv, workdir, env)
    watchdog = Watchdog(process.pid, GUARD_KIB)
    notes = []
    gap = None
    try:
        if failing is not None:
            caption = launcher.caption
            if wait(lambda: desktop.windows(caption, process) or not process.running(), 60) \
                    and desktop.windows(caption, process):
                box = desktop.windows(caption, process)[0]
                parsed = copy_box(desktop, box)
                notes.append(f"error box {parsed[1][0] if parsed else '?'!r}")
                if failing == "2":
                    desktop.activate(box)
                    desktop.keys("Return")
        windows = wait(lambda: not process.running() or
                       (desktop.windows(MAIN, process) and desktop.windows(READINGS, process)), 60)
        try:
            if process.running() and windows:
                # The first batch as the box shows it, then the count through
                # the next batch, which the click into the main window starts.
                time.sleep(BATCH_SECONDS)
                lines = []
                for _ in range(5):
                    # Nothing of an earlier copy may pass for this box.
                    subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"],
                                   env=desktop.env(), timeout=20)
                    lines = copy_readings(desktop, process)
                    if lines:
                        break
                    time.sleep(1)
                notes.append("box " + summary(lines))
                main = desktop.windows(MAIN, process)[0]
                desktop.click(main, *MAIN_POINT)
                gap = worst_count_gap(desktop, main, SAMPLE_SECONDS)
        except Exception as e:  # a program that ends or hangs meanwhile is a figure too
            notes.append(f"stopped: {type(e).__name__}: {e}")
        if process.running():
            desktop.close(MAIN, process)
            closed = time.monotonic()
            if wait(lambda: not process.running(), CLOSE_SECONDS):
                notes.append(f"closed in {time.monotonic() - closed:.1f} s")
            else:
                notes.append(f"close unheeded for {CLOSE_SECONDS} s")
    finally:
        process.kill()
        watchdog.stop()
        shutil.rmtree(workdir, ignore_errors=True)
    ended = "killed by the watchdog" if watchdog.killed else f"exit code {process.wait_exit()}"
    gap_text = f"{gap:.2f} s" if gap is not None else "-"
    print(f"{name}: peak {watchdog.peak_kib / 1024:.0f} MiB, worst count gap {gap_text}, "
          f"{ended} after {time.monotonic() - started:.0f} s; {'; '.join(notes)}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--read-fault")
    args = parser.parse_args()
    if args.read_fault:
        os.environ["KVR507_READ_FAULT"] = args.read_fault
    command = (["wine"] if args.wine else []) + [args.program]
    with Desktop() as desktop:
        launcher = Launcher(desktop, command)
        try:
            for name, make, failing in cases():
                if failing is None or args.read_fault:
                    measure(desktop, launcher, name, make, failing)
        finally:
            launcher.close()


if __name__ == "__main__":
    main()
