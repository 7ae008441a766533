"""The error box of a read that fails while the program runs: the count and
the readings go on behind it, no window of the program can be activated while
it is up, its close starts no batch, and a failure while it is up ends the
program as a failure."""

import unittest

from case import ProgramCase
from screens import HEADER, MEMO_POINT, READINGS, framed

# Ticks enough for the program to have answered the user's click and keys,
# or for a batch that the box's close would wrongly start to have shown its
# first reading (the tick after its start).
SETTLING_TICKS = 3


class ErrorBoxWhileRunning(ProgramCase):
    def test_reads_that_keep_failing_end_the_program_with_exit_code_one(self):
        self.write_data(b"a\nb\n")
        # Every read fails, the open's first one too: a box at start-up, then
        # one from the first tick, and the next tick, which the box's loop
        # delivers, fails again.
        process = self.start(failing_reads="1-")
        text, box = self.error_box(process, self.launcher.caption)
        message = text[0].removesuffix(".")
        self.assertTrue(message, text)
        self.answer_box(box, "Return")
        self.assertEqual(process.wait_exit(timeout=30), 1, process.output())
        failure = (f"{self.launcher.caption}: ended by a failure while an error box was open: "
                   f"{message}")
        self.assertIn(failure, process.output().splitlines())

    def test_box_blocks_every_window_and_its_close_starts_no_batch(self):
        # Lines that fill the reader's buffer of 256 bytes: the open reads the
        # first, each later tick the next one, with one read of the system's
        # each, also wine's. The second tick's read fails once.
        lines = [f"L{i}".ljust(255, ".") for i in range(1, 10)]
        self.write_data("".join(line + "\n" for line in lines).encode())
        process = self.start(failing_reads="2")
        self.wait_windows(process)
        _, box = self.error_box(process, self.launcher.caption)

        # The count goes on behind the box.
        self.wait_ticks(process, 1)

        # The user clicks into the readings box and types while the box is up.
        readings = self.desktop.windows(READINGS, process)[0]
        self.desktop.click(readings, *MEMO_POINT)
        self.desktop.keys("x")
        self.wait_ticks(process, SETTLING_TICKS)
        self.assertNotEqual(self.desktop.active_window(), readings,
                            "the readings window was activated while the error box was up")
        self.assertEqual(self.desktop.windows(self.launcher.caption, process), [box])

        self.answer_box(box, "Return")
        self.desktop.wait_gone(self.launcher.caption, process)
        # The failed tick inserts nothing and loses nothing; the ticks after
        # it read on, behind the box or after it, below no new header.
        expected = [framed(line) for line in reversed(lines[:6])] + HEADER
        self.wait_readings(process, expected)
        self.wait_ticks(process, SETTLING_TICKS)
        self.assertEqual(self.readings(process), expected)
        self.end_politely(process)


if __name__ == "__main__":
    unittest.main()
