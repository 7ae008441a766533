"""Long lines in the readings box, with and without spaces, and Tab, which
is never text there, not even with the box the only control of its window."""

import unittest

from case import ProgramCase
from screens import EMPTY_FRAME, HEADER, MAIN, MEMO_POINT, READINGS, framed


class LongLines(ProgramCase):
    def long_line(self, number, spaced):
        # Wine's own EDIT control wraps long lines slowly; together its lines
        # still pass the control's default limit of text.
        length = 5_000 if self.launcher.under_wine else 100_000
        unit = f"{number}abcdef" + (" " if spaced else "g")
        return (unit * (length // len(unit) + 1))[:length]

    def test_batch_of_long_lines_around_text_typed_with_tabs(self):
        lines = [self.long_line(i, spaced=i % 2 == 0) for i in range(1, 8)]
        self.write_data("\n".join(lines).encode() + b"\n")
        process = self.start_with_windows()
        main = self.desktop.windows(MAIN, process)[0]
        self.wait_alive(process, lambda: self.desktop.active_window() == main,
                        "the main window to be the active window", 10)

        # The user types at the end of the header while the readings come in;
        # Tab and Shift+Tab leave text and focus as they are.
        self.desktop.click(self.desktop.windows(READINGS, process)[0], *MEMO_POINT)
        self.desktop.keys("ctrl+End", "t", "y", "Tab", "shift+Tab", "p", "e", "d")
        typed_header = HEADER[:-1] + [HEADER[-1] + "typed"]
        self.wait_readings(process, [framed(x) for x in reversed(lines)] + typed_header)
        self.end_politely(process)

    def test_lines_of_10_kib_show_whole_and_longer_ones_end_in_the_cut_marker(self):
        # What each box shows of one reading, its frame included.
        limit = 10 * 1024 + 4 if self.launcher.under_wine else 1024 * 1024 + 4
        whole = "w" * (10 * 1024)
        longer = "x" * 12_000
        self.write_data(f"{whole}\n{longer}\n".encode())
        process = self.start_with_windows()
        shown = framed(longer)
        if len(shown) > limit:
            shown = shown[:limit - len(" [cut]")] + " [cut]"
        self.wait_readings(process, [EMPTY_FRAME] * 5 + [shown, framed(whole)] + HEADER)
        self.end_politely(process)


if __name__ == "__main__":
    unittest.main()
