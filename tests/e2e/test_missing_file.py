"""No data file: the error box comes first, before any window, and its
answer decides whether the program goes on."""

import unittest

from case import ProgramCase
from screens import ERROR_LINE, HEADER

FILE_NOT_FOUND = ["File not found.", "",
                  "Press OK to ignore and risk data corruption.",
                  "Press Cancel to kill the program."]


class MissingDataFile(ProgramCase):
    def test_ok_goes_on_and_every_read_fails(self):
        process = self.start()
        text, box = self.error_box(process, self.launcher.caption)
        self.assertEqual(text, FILE_NOT_FOUND)
        self.assert_no_program_window(process)
        self.answer_box(box, "Return")
        self.wait_windows(process)
        self.wait_readings(process, [ERROR_LINE] * 7 + HEADER)
        self.end_politely(process)

    def test_cancel_or_escape_ends_the_program_before_any_window(self):
        cases = [
            ("program file's own name, Cancel", None, ["Tab", "space"]),
            ("program file's own name, Escape", None, ["Escape"]),
            ("renamed copy, Escape", "renamed507", ["Escape"]),
        ]
        for name, renamed, keys in cases:
            with self.subTest(name):
                argv = caption = None
                if renamed:
                    argv = self.launcher.renamed_copy(renamed, self.make_dir())
                    caption = renamed
                process = self.start(argv)
                text, box = self.error_box(process, caption or self.launcher.caption)
                self.assertEqual(text, FILE_NOT_FOUND)
                self.answer_box(box, *keys)
                self.assertEqual(self.wait_exit_without_window(process), 0, process.output())


if __name__ == "__main__":
    unittest.main()
