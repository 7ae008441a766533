"""A second instance finds the data file held by the first."""

import unittest

from case import ProgramCase
from screens import MAIN, READINGS


class SecondInstance(ProgramCase):
    def test_second_instance_is_refused_and_first_keeps_running(self):
        self.write_data(b"a\n")
        first = self.start_with_windows()
        second = self.start()
        text, box = self.error_box(second, self.launcher.caption)
        self.assertEqual(text[0], "Access denied.")
        self.answer_box(box, "Tab", "space")
        self.assert_exit_code(second, 0)
        self.assertTrue(first.running(), "the first instance ended")
        for title in (MAIN, READINGS):
            self.assertEqual(len(self.desktop.windows(title, first)), 1,
                             f"{title} of the first instance")
        self.end_politely(first)


if __name__ == "__main__":
    unittest.main()
