"""Data files hostile to a line reader: an endless device, a huge file with no
line end, one huge line, and reads that fail. Whatever the file holds, the
count goes on at its pace, a close ends the program, its memory stays small,
the box shows what was read, and the exit code says how it ended.

A watchdog guards the machine: it ends the program past a memory bound."""

import hashlib
import os
import subprocess
import tempfile
import threading
import time
import unittest
from pathlib import Path

from case import ProgramCase
from program import Process, with_read_fault
from screens import DATA_FILE, EMPTY_FRAME, HEADER, MAIN, READINGS, framed

# The Linux program's memory with seven 1 MiB readings, as README states
# it: at most 100 MB of peak resident size after the batch and 150 MB after
# a select-all and copy of the box. This test measures 88.0-88.4 and
# 134.7-135.2 MB; Qt's own box doing the same work about 90 and 175 MB
# (benchmarks/box_memory.py). A box that kept each reading's text once more
# peaked 12.5 MB higher after the batch; a read whose memory grew with the
# file would pass the bounds within a batch.
PEAK_AFTER_BATCH_KIB = 100_000_000 // 1024
PEAK_AFTER_COPY_KIB = 150_000_000 // 1024
# The sanitizer build's shadow memory, redzones and quarantine come on top of
# the program's own. As this test measured both builds, it peaks at 1.62
# times the plain build after the batch (142.9-143.1 against 88.0-88.4 MB)
# and 1.39 times with the copy (187.4-187.7 against 134.7-135.2 MB); its
# bounds are the plain build's this many times over.
SANITIZED_MEMORY_FACTOR = 1.65
# Seconds between two changes of the count, at most: two ticks' time, the
# documented pace. Under wine, where the system's own text box may take
# longer to show the same text (a 10 KiB reading of narrow glyphs), the
# bound is this many times that box's own cost, measured in the same run:
# a tick that reads a 1 MiB piece is that box's insertion and 20-35 ms of
# its own (the read, the display rule, the conversion).
WORST_TICK_GAP = 1.0
WINE_EDIT_FACTOR = 1.2
# The pace is the shipped program's; the sanitizer build runs the same code
# several times slower: its worst gap was 0.79-1.03 s on idle cores and
# 1.20-2.09 s beside other tests, where the plain build's was 0.53-0.95 s in
# the same runs. Its aim is six ticks, which a window that freezes on its
# file exceeds.
SANITIZED_TICK_GAP = 3.0
CLOSE_SECONDS = 5
SAMPLE_SECONDS = 6        # most of the reads of a batch, longer than the bound
GUARD_KIB = 1024 * 1024   # the watchdog ends the program past this
# The reader's limit: a longer line comes back in pieces of this size.
LINE_LIMIT = 1 << 20
# The Windows box shows this much of a reading whole, then the marker; the
# Qt box shows a whole piece.
SHOWN_WHOLE = 10_000
CUT_MARKER = " [cut]"


def eio_box(under_wine):
    """The error box of a read failing with EIO: Linux's code for it is a read
    fault (30), wine's a device that is not ready (21); neither maps to an
    input/output result."""
    return [f"Unknown Run-Time error : {152 if under_wine else 161}.", "",
            "Press OK to ignore and risk data corruption.", "Press Cancel to kill the program."]


class Watchdog:
    """Follows the peak resident size of a process (for wine, the Linux
    process of the Windows program, which keeps the pid wine started with)
    and kills it once its resident size passes `guard_kib`."""

    def __init__(self, pid, guard_kib=GUARD_KIB):
        self.pid = pid
        self.guard_kib = guard_kib
        self.peak_kib = 0
        self.killed = False
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _watch(self):
        while not self._stop.is_set():
            try:
                with open(f"/proc/{self.pid}/status") as status:
                    fields = dict(line.split(":", 1) for line in status if ":" in line)
            except OSError:
                return
            if "VmHWM" not in fields:
                return  # a zombie: it has ended
            self.peak_kib = max(self.peak_kib, int(fields["VmHWM"].split()[0]))
            if int(fields["VmRSS"].split()[0]) > self.guard_kib:
                self.killed = True
                os.kill(self.pid, 9)
                return
            self._stop.wait(0.05)

    def stop(self):
        self._stop.set()
        self._thread.join()


def sparse_file(path, size):
    with open(path, "wb") as out:
        out.truncate(size)


def image_hash(desktop, window):
    """A digest of what the window shows, from a screenshot of it."""
    shot = subprocess.run(["import", "-window", str(window), "gray:-"], env=desktop.env(),
                          capture_output=True, timeout=20)
    return hashlib.sha1(shot.stdout).digest() if shot.returncode == 0 else None


def worst_count_gap(desktop, window, seconds):
    """The longest time, over `seconds`, in which the window's picture (its
    count) did not change, its ends included."""
    start = last = time.monotonic()
    seen = image_hash(desktop, window)
    worst = 0.0
    while (now := time.monotonic()) < start + seconds:
        shown = image_hash(desktop, window)
        if shown != seen:
            worst = max(worst, now - last)
            seen, last = shown, now
        time.sleep(0.02)
    return max(worst, time.monotonic() - last)


class HostileFiles(ProgramCase):
    def start_guarded(self, failing_reads=None):
        env = self.launcher.env
        if failing_reads is not None:
            env = with_read_fault(env, failing_reads)
        # The sanitizer build holds freed memory back; a small quarantine
        # keeps its peak about the program's own.
        asan = env.get("ASAN_OPTIONS", "")
        env = dict(env, ASAN_OPTIONS=":".join(filter(None, [asan, "quarantine_size_mb=16"])))
        process = Process(self.launcher.argv, self.workdir, env)
        self.addCleanup(process.kill)
        watchdog = Watchdog(process.pid)
        self.addCleanup(watchdog.stop)
        return process, watchdog

    def count_gap(self, process):
        """The longest time the count stands still while a new batch reads."""
        main = self.new_batch(process)
        gap = worst_count_gap(self.desktop, main, SAMPLE_SECONDS)
        self.assertTrue(process.running(), process.output())
        return gap

    def assert_pace(self, gap, shown):
        """`gap` within the bound for a box that shows `shown`, the copied
        lines of the program's box, which must still be on screen."""
        bound, note = self.tick_gap, ""
        if self.launcher.under_wine:
            control = self.wine_edit_seconds(shown)
            bound = max(WORST_TICK_GAP, WINE_EDIT_FACTOR * control)
            note = f"; wine's own text box took {control:.2f} s for a reading"
        self.assertLess(gap, bound, "the count stood still" + note)

    def wine_edit_seconds(self, shown):
        """The longest insertion of one of the box's readings into wine's own
        text box, as the yardstick program measures it."""
        command = [a for a in os.environ.get("KVR507_EDIT_COST", "").split(";") if a]
        self.assertTrue(command, "KVR507_EDIT_COST names the yardstick of the pace under wine")
        with tempfile.TemporaryDirectory(prefix="kvr507-edit-cost-") as folder:
            lines = Path(folder) / "box.txt"
            lines.write_text("\n".join(shown), "utf-8")
            result = subprocess.run([*command, str(lines), str(len(shown) - len(HEADER))],
                                    env=self.launcher.env, capture_output=True, text=True,
                                    timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        return float(result.stdout.split()[-1]) / 1000

    def assert_readings_show(self, process, piece):
        """A full batch of seven readings, each the piece the file holds
        there: whole on Linux, its start and the cut marker under wine.
        Returns the box's lines."""
        copied = []

        def probe():
            copied[:] = self.readings(process) or []
            return len(copied) == 7 + len(HEADER) and copied[-3:] == HEADER, \
                [line[:40] for line in copied]
        self.wait_alive(process, probe, "a batch of seven readings", 60)
        for line in copied[:7]:
            if self.launcher.under_wine:
                self.assertTrue(line.startswith(">>" + piece[:SHOWN_WHOLE]), line[:80])
                self.assertTrue(line.endswith(CUT_MARKER), line[-80:])
            else:
                self.assertTrue(line == framed(piece), f"{line[:40]}...{line[-40:]}")
        return copied

    def assert_close_ends(self, process, watchdog):
        # A close while a batch reads: in the middle of the hostile work.
        self.new_batch(process)
        time.sleep(1)
        self.desktop.close(MAIN, process)
        self.assertEqual(process.wait_exit(timeout=CLOSE_SECONDS), 0, process.output())
        self.assert_memory(watchdog)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        sanitized = b"AddressSanitizer" in cls.launcher.program_file.read_bytes()
        cls.memory_factor = SANITIZED_MEMORY_FACTOR if sanitized else 1
        cls.tick_gap = SANITIZED_TICK_GAP if sanitized else WORST_TICK_GAP

    def assert_memory(self, watchdog, copied=True):
        """The peak so far within the bound of a box that has been copied, or
        not yet."""
        self.assertFalse(watchdog.killed, "the watchdog ended the program")
        bound = (PEAK_AFTER_COPY_KIB if copied else PEAK_AFTER_BATCH_KIB) * self.memory_factor
        stage = "with a select-all and copy" if copied else "after the batch"
        self.assertLess(watchdog.peak_kib, bound, f"peak resident size in KiB {stage}")

    def test_endless_and_huge_lines(self):
        zeros = "?" * LINE_LIMIT  # a zero byte shows as "?"
        piece = "0123456789abcdef" * (LINE_LIMIT // 16)  # every piece of the 64 MB line
        cases = [
            ("/dev/zero", lambda path: os.symlink("/dev/zero", path), zeros),
            ("2 GB sparse file, no line end", lambda path: sparse_file(path, 2 << 30), zeros),
            ("64 MB line, then after",
             lambda path: path.write_bytes(piece.encode() * 64 + b"\nafter\n"), piece),
        ]
        for name, make, shown in cases:
            with self.subTest(name):
                self.workdir = self.make_dir()
                make(self.workdir / DATA_FILE)
                process, watchdog = self.start_guarded()
                try:
                    self.wait_windows(process)
                    if self.launcher.under_wine:
                        # The count past 1 first: a batch begun while it
                        # shows 1 shows 1 again, which no picture of it can
                        # tell apart, and under wine that tick is a long one.
                        self.wait_ticks(process, 3)
                    gap = self.count_gap(process)
                    self.assert_memory(watchdog, copied=False)
                    self.assert_pace(gap, self.assert_readings_show(process, shown))
                    self.assert_memory(watchdog)
                    self.assert_close_ends(process, watchdog)
                finally:
                    # Its windows, which wine can leave on screen for a
                    # moment, must not lie over the next case's.
                    process.kill()
                    if self.launcher.under_wine:
                        for title in (MAIN, READINGS):
                            self.desktop.wait_gone(title, process)

    def test_reads_that_keep_failing_end_with_exit_code_one(self):
        self.write_data(b"a\nb\n")
        # The open's read succeeds; every later one fails: the first tick's
        # failure shows the box, the next, behind it, ends the program.
        process, watchdog = self.start_guarded(failing_reads="2-")
        text, _ = self.error_box(process, self.launcher.caption)
        self.assertEqual(text, eio_box(self.launcher.under_wine))
        self.assertEqual(process.wait_exit(timeout=CLOSE_SECONDS), 1, process.output())
        self.assert_memory(watchdog)

    def test_read_failing_after_a_cr_loses_no_line(self):
        # The open reads the q's and the CR; the read that looks for the LF
        # fails once. That tick shows its line; the next reports the failure.
        self.write_data(b"q" * 255 + b"\r\nnext\nlast\n")
        process, watchdog = self.start_guarded(failing_reads="2")
        self.wait_windows(process)
        text, box = self.error_box(process, self.launcher.caption)
        self.assertEqual(text, eio_box(self.launcher.under_wine))
        self.answer_box(box, "Return")
        self.desktop.wait_gone(self.launcher.caption, process)
        shown = [EMPTY_FRAME] * 3 + [framed("last"), framed("next"), framed("q" * 255)] + HEADER
        self.wait_readings(process, shown)
        self.assert_pace(self.count_gap(process), shown)
        self.assert_close_ends(process, watchdog)


if __name__ == "__main__":
    unittest.main()
