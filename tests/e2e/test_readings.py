"""Batches of readings: the box after start-up, after a new activation, and
the display of bytes that are not UTF-8."""

import unittest

from case import ProgramCase
from screens import EMPTY_FRAME, HEADER, MAIN, MAIN_POINT, READINGS, framed


def overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


class Readings(ProgramCase):
    def test_start_shows_main_window_active_and_reads_seven_lines(self):
        self.write_data(b"a\nb\nc\n")
        process = self.start_with_windows()
        main = self.desktop.windows(MAIN, process)[0]
        readings = self.desktop.windows(READINGS, process)[0]
        # Before any click of ours: the main window took the focus last.
        self.wait_alive(process, lambda: (self.desktop.active_window() == main,
                                          self.desktop.active_window()),
                        "the main window to be the active window", 10)
        self.assertFalse(overlap(self.desktop.geometry(main), self.desktop.geometry(readings)),
                         "the two windows overlap")
        self.wait_readings(process, [EMPTY_FRAME] * 4 + [framed(x) for x in "cba"] + HEADER)
        self.end_politely(process)

    def test_activating_main_window_starts_a_new_batch_where_reading_stopped(self):
        lines = [f"L{i}" for i in range(1, 11)]
        self.write_data("\n".join(lines).encode() + b"\n")
        process = self.start_with_windows()
        first = [framed(x) for x in reversed(lines[:7])]
        self.wait_readings(process, first + HEADER)

        # Copying focused the readings window; back to the main window, and
        # no copy before the window manager has given it the focus.
        main = self.desktop.windows(MAIN, process)[0]
        self.desktop.click(main, *MAIN_POINT)
        self.wait_alive(process, lambda: self.desktop.active_window() == main,
                        "the main window to take the focus", 10)

        def cleared():
            box = self.readings(process)
            return bool(box) and box[-3:] == HEADER and not set(first) & set(box), box
        self.wait_alive(process, cleared, "the header alone below new readings", 10)
        self.wait_readings(process,
                           [EMPTY_FRAME] * 4 + [framed(x) for x in reversed(lines[7:])] + HEADER)
        self.end_politely(process)

    def test_malformed_byte_shows_as_question_mark(self):
        self.write_data(b"caf\xe9s\n")
        process = self.start_with_windows()
        self.wait_readings(process, [EMPTY_FRAME] * 6 + [">>caf?s<<"] + HEADER)
        self.end_politely(process)


if __name__ == "__main__":
    unittest.main()
