"""Close requests: one that reaches the readings window only hides it;
closing the main window ends the program."""

import unittest

from case import ProgramCase
from screens import MAIN, READINGS


class Closing(ProgramCase):
    def test_closing_readings_window_hides_it(self):
        self.write_data(b"a\n")
        process = self.start_with_windows()
        self.desktop.close(READINGS, process)
        self.desktop.wait_gone(READINGS, process)
        self.assertTrue(process.running(), "closing the readings window ended the program")
        self.assertTrue(self.desktop.windows(READINGS, process, visible=False),
                        "the readings window was destroyed, not hidden")
        self.assertTrue(self.desktop.windows(MAIN, process), "the main window went away too")
        self.end_politely(process)

    def test_closing_main_window_ends_program_with_readings_open(self):
        self.write_data(b"a\n")
        process = self.start_with_windows()
        self.desktop.close(MAIN, process)
        self.assert_exit_code(process, 0)


if __name__ == "__main__":
    unittest.main()
