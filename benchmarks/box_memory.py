#!/usr/bin/env python3
"""The readings box's memory against Qt's own box doing the same work, on a
private X desktop (Xvfb with openbox): the program reads a batch of seven
readings of 1 MiB from its data file; the yardstick (box_memory_qt, a bare
QPlainTextEdit of the box's size and wrap mode) takes the same seven lines,
as the box shows them, each inserted at the top as the program inserts it.
Then each box is copied as a user copies it (a click into it, Ctrl+Home,
Shift+Ctrl+End, Ctrl+C, and the clipboard read), and the copy must hold what
the box holds. The peak resident size (VmHWM) of each is taken after the
batch and after the copy, for three texts: ASCII, zero bytes (shown as "?")
and 3-byte characters; and for seven short lines, which shows what the
program's other window and layers hold beside the box. The programs take
turns; the figures printed are those of the round with the highest ratio.

usage: box_memory.py PROGRAM BOX_MEMORY_QT [--runs N]"""

import argparse
import select
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from desktop import Desktop, DesktopError, WindowOwner, wait_until  # noqa: E402
from proc_status import status_kib  # noqa: E402
from program import window_class  # noqa: E402
from screens import COUNT_PLACE, DATA_FILE, HEADER, MAIN, MEMO_POINT, READINGS, framed  # noqa: E402

PIECE = 1 << 20  # the reader's limit: one reading
BATCH = 7
WINDOW_TIMEOUT = 30
# The batch reads in seven ticks of 500 ms; a guard only.
BATCH_TIMEOUT = 20
COPY_ATTEMPTS = 5
SHORT = "short lines"


def texts():
    """(name, the data file's bytes, the seven readings as the box shows them)."""
    ascii_line = "0123456789abcdef" * (PIECE // 16)
    euros = "\u20ac" * (PIECE // 3)  # 1 MiB less one byte: a line is one reading
    short = "0123456789abcdef"
    return [
        # What the program holds beside the bare box before any long line.
        (SHORT, (short + "\n").encode() * BATCH, [framed(short)] * BATCH),
        ("ASCII", (ascii_line + "\n").encode() * BATCH, [framed(ascii_line)] * BATCH),
        ("zero bytes", bytes(PIECE * BATCH), [framed("?" * PIECE)] * BATCH),
        ("3-byte", (euros + "\n").encode() * BATCH, [framed(euros)] * BATCH),
    ]


def peak_mb(pid):
    return status_kib(pid, "VmHWM") * 1024 / 1e6


def copy_box(desktop, window, expected, process):
    """A select-all and copy of the box in `window`, as a user makes it;
    fails unless the clipboard then holds the `expected` lines."""
    lines = None
    for _ in range(COPY_ATTEMPTS):
        if process.poll() is not None:
            raise DesktopError(f"{process.args[0]} ended (exit code {process.returncode}) "
                               "before its box was copied")
        # Nothing of an earlier copy may pass for this one. The xclip that
        # holds the empty clipboard stays until a copy takes it over, or
        # until the desktop ends, which it would report.
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"],
                       env=desktop.env(), timeout=20, check=True, stderr=subprocess.DEVNULL)
        desktop.click(window, *MEMO_POINT)
        desktop.keys("ctrl+Home", "shift+ctrl+End", "ctrl+c")
        text = desktop.clipboard()
        lines = text.split("\n") if text else []
        if lines == expected:
            return
        time.sleep(1)
    raise DesktopError(f"the copy of {process.args[0]}'s box held "
                       f"{[len(line) for line in lines]} characters a line, not the batch")


def wait_batch_read(desktop, main, folder, process):
    """Returns once the count in the main window `main` of `process` has
    passed the batch's last reading tick and two more: the batch has read
    and shown."""
    shot = folder / "count.ppm"
    seen, changes = None, -1

    def counted():
        nonlocal seen, changes
        if process.poll() is not None:
            raise DesktopError(f"{process.args[-1]} ended (exit code {process.returncode}) "
                               "during the batch")
        desktop.screenshot(shot, main, crop=COUNT_PLACE)
        if shot.read_bytes() != seen:
            seen, changes = shot.read_bytes(), changes + 1
        return changes >= BATCH + 3, f"{changes} changes of the count"
    wait_until(counted, BATCH_TIMEOUT, "the count to pass the batch", interval=0.05)


def program_round(desktop, program, data, expected):
    """(peak after the batch, peak after the copy) of the program, in MB."""
    with tempfile.TemporaryDirectory(prefix="kvr507-box-memory-") as folder:
        (Path(folder) / DATA_FILE).write_bytes(data)
        process = subprocess.Popen([program], cwd=folder, env=desktop.env(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner = WindowOwner(window_class([program]), process.pid)
        try:
            main = wait_until(lambda: desktop.windows(MAIN, owner), WINDOW_TIMEOUT,
                              f"the main window of {program}")[0]
            readings = wait_until(lambda: desktop.windows(READINGS, owner), WINDOW_TIMEOUT,
                                  f"the readings window of {program}")[0]
            wait_batch_read(desktop, main, Path(folder), process)
            batch = peak_mb(process.pid)
            copy_box(desktop, readings, expected, process)
            copied = peak_mb(process.pid)
            desktop.close(MAIN, owner)
            process.wait(timeout=20)
            return batch, copied
        finally:
            process.kill()
            process.wait()


def yardstick_round(desktop, yardstick, expected):
    """(peak after the batch, peak after the copy) of Qt's own box, in MB."""
    with tempfile.TemporaryDirectory(prefix="kvr507-box-memory-") as folder:
        lines = Path(folder) / "lines.txt"
        lines.write_text("".join(line + "\n" for line in reversed(expected[:BATCH])), "utf-8")
        process = subprocess.Popen([yardstick, str(lines)], env=desktop.env(),
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            ready, _, _ = select.select([process.stdout], [], [], BATCH_TIMEOUT + WINDOW_TIMEOUT)
            if not ready or process.stdout.readline().strip() != b"batch":
                raise DesktopError(f"{yardstick} did not report its batch within "
                                   f"{BATCH_TIMEOUT + WINDOW_TIMEOUT} s")
            batch = peak_mb(process.pid)
            window = wait_until(
                lambda: desktop.xdotool("search", "--onlyvisible", "--pid", str(process.pid),
                                        check=False).split(),
                WINDOW_TIMEOUT, f"the window of {yardstick}")[0]
            copy_box(desktop, int(window), expected, process)
            return batch, peak_mb(process.pid)
        finally:
            process.kill()
            process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("yardstick")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    program = str(Path(args.program).resolve())
    yardstick = str(Path(args.yardstick).resolve())
    rest = [0.0, 0.0]  # what the rest of the program takes, after the batch and the copy
    with Desktop() as desktop:
        for name, data, shown in texts():
            expected = list(reversed(shown)) + HEADER
            rounds = []
            for _ in range(args.runs):
                ours = program_round(desktop, program, data, expected)
                qts = yardstick_round(desktop, yardstick, expected)
                rounds.append((ours, qts))
            for stage, at in (("after the batch", 0), ("after the copy", 1)):
                ours, qts = max(rounds, key=lambda r, at=at: r[0][at] / r[1][at])
                spread = [r[0][at] for r in rounds]
                more = ours[at] - qts[at]
                # The aim is for the box's work. The short lines show what
                # the program's other window, labels and layers take beside
                # the box, which the bare box has no part of: where a small
                # text's peak is near that, it may be above the bare box by
                # as much.
                if name == SHORT:
                    rest[at] = more
                    aim = "no aim: the rest of the program"
                else:
                    holds = ours[at] <= qts[at] or more <= rest[at]
                    aim = (f"aim: ratio <= 1.0, or at most the short lines' {rest[at]:+.1f} MB: "
                           f"{'holds' if holds else 'MISSED'}")
                print(f"box memory/{name} {stage}: kvr507 {ours[at]:.1f} MB "
                      f"({min(spread):.1f}-{max(spread):.1f} in {args.runs} runs), "
                      f"Qt's own box {qts[at]:.1f} MB, ratio {ours[at] / qts[at]:.2f}, "
                      f"{more:+.1f} MB ({aim})", flush=True)


if __name__ == "__main__":
    main()
