"""Data files that are not regular files: a device another process holds a
lock on, and a FIFO whose writer sends its lines slowly, or closes it and
opens it again between them. None is a reason to refuse the file, to stop
the count or to lose a line."""

import fcntl
import os
import subprocess
import threading
import time
import unittest

from case import ProgramCase
from desktop import wait_until
from screens import BATCH_SIZE, DATA_FILE, EMPTY_FRAME, HEADER, MAIN, READINGS, framed
from test_hostile_files import WORST_TICK_GAP, worst_count_gap

SAMPLE_SECONDS = 3.0  # how long the count is watched for its pace
WRITER_PAUSE = 2.0   # between two lines of the slow writer
SPLIT_PAUSE = 1.3    # between the two writes of one line: more than a tick


def lock_is_held(path):
    """Whether another process holds an exclusive lock on `path`."""
    with open(path, "rb") as probe:
        try:
            fcntl.flock(probe, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return True
        fcntl.flock(probe, fcntl.LOCK_UN)
        return False


class SlowWriter:
    """Holds a FIFO open for writing and sends `writes` to it, `pause`s
    between them, from a thread; closes it when done."""

    def __init__(self, fifo, writes):
        # Open for reading too, so that the open waits for no reader.
        self._fd = os.open(fifo, os.O_RDWR)
        self._writes = writes
        self._thread = threading.Thread(target=self._write, daemon=True)

    def start(self):
        self._thread.start()

    def _write(self):
        for pause, data in self._writes:
            time.sleep(pause)
            os.write(self._fd, data)
        os.close(self._fd)

    def done(self):
        return not self._thread.is_alive()


class ReopeningWriter(SlowWriter):
    """Opens a FIFO for writing, sends it a group of lines and closes it,
    each group `pause` after the last one closed."""

    def __init__(self, fifo, groups, pause):
        self._fifo, self._groups, self._pause = fifo, groups, pause
        self._thread = threading.Thread(target=self._write, daemon=True)

    def _write(self):
        for group in self._groups:
            # The open waits for a reader: the program, which holds its end.
            fd = os.open(self._fifo, os.O_WRONLY)
            os.write(fd, "".join(line + "\n" for line in group).encode())
            os.close(fd)
            time.sleep(self._pause)


class LiveSources(ProgramCase):
    def setUp(self):
        super().setUp()
        # Once the program has ended: its windows, which wine can leave on
        # screen for a moment, must not lie over the next test's.
        for title in (MAIN, READINGS):
            self.addCleanup(self.desktop.wait_gone, title, self.launcher.any_instance)

    def batch_readings(self, process):
        """The seven readings of a new batch, oldest first."""
        self.new_batch(process)
        return self.wait_batch(process)

    def wait_batch(self, process):
        """The seven readings of the batch that runs, oldest first."""
        copied = []

        def probe():
            # A window that waits in a read copies nothing: what the clipboard
            # held before must not pass for its box.
            subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"],
                           env=self.desktop.env(), check=True, timeout=10)
            copied[:] = self.readings(process) or []
            return len(copied) == BATCH_SIZE + len(HEADER) and copied[-3:] == HEADER, copied
        self.wait_alive(process, probe, "a batch of seven readings", 30)
        return list(reversed(copied[:BATCH_SIZE]))

    def test_a_device_locked_by_another_process_is_read(self):
        holder = subprocess.Popen(["flock", "--exclusive", "--no-fork", "/dev/zero",
                                   "sleep", "100000"])
        self.addCleanup(holder.wait)
        self.addCleanup(holder.kill)
        wait_until(lambda: lock_is_held("/dev/zero"), 10, "the lock on /dev/zero")
        os.symlink("/dev/zero", self.workdir / DATA_FILE)
        process = self.start_with_windows()
        zeros = framed("?" * 100)[:-2]  # a zero byte shows as "?"
        readings = self.batch_readings(process)
        self.assertTrue(all(reading.startswith(zeros) for reading in readings),
                        [reading[:40] for reading in readings])
        self.assertTrue(lock_is_held("/dev/zero"))
        self.end_politely(process)

    def test_a_fifo_gives_its_lines_as_they_are_written(self):
        fifo = self.workdir / DATA_FILE
        os.mkfifo(fifo)
        lines = [f"line {number}" for number in range(1, 6)]
        writes = [(WRITER_PAUSE, (line + "\n").encode()) for line in lines]
        # One line in two writes, more than a tick apart.
        writes.insert(2, (WRITER_PAUSE, b"a line in "))
        writes.insert(3, (SPLIT_PAUSE, b"two writes\n"))
        lines.insert(2, "a line in two writes")
        writer = SlowWriter(fifo, writes)
        writer.start()
        process = self.start_with_windows()

        # The first batch, which the start-up's activation begins. Wine's read
        # of a FIFO waits for the writer's next write (wine's pipe has no way
        # to look first, no PeekNamedPipe and no PIPE_NOWAIT), and the window
        # with it, as the README says: there the count's pace is not the
        # claim, the lines are.
        if not self.launcher.under_wine:
            gap = worst_count_gap(self.desktop, self.desktop.windows(MAIN, process)[0],
                                  SAMPLE_SECONDS)
            self.assertLess(gap, WORST_TICK_GAP, "the count stood still")
        self.assert_all_read(process, writer, lines)

    def test_a_fifo_whose_writer_closes_and_opens_it_again_loses_no_line(self):
        fifo = self.workdir / DATA_FILE
        os.mkfifo(fifo)
        lines = [f"line {number}" for number in range(1, 17)]
        writer = ReopeningWriter(fifo, [lines[at:at + 2] for at in range(0, len(lines), 2)],
                                 WRITER_PAUSE)
        writer.start()
        process = self.start_with_windows()
        self.assert_all_read(process, writer, lines)

    def assert_all_read(self, process, writer, lines):
        """The batches of the one that runs on, while `writer` writes and
        after: they show its `lines`, in order, then only empty frames."""
        batches = [self.wait_batch(process)]
        while not writer.done():
            batches.append(self.batch_readings(process))
        # The writer is done: what is left, then the end of the data.
        for _ in range(len(lines)):
            batches.append(self.batch_readings(process))
            if batches[-1] == [EMPTY_FRAME] * BATCH_SIZE:
                break
        self.assertEqual(batches[-1], [EMPTY_FRAME] * BATCH_SIZE, batches)
        shown = [reading for batch in batches for reading in batch if reading != EMPTY_FRAME]
        self.assertEqual(shown, [framed(line) for line in lines], batches)
        self.end_politely(process)


if __name__ == "__main__":
    unittest.main()
