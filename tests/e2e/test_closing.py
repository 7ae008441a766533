"""Frames and close requests: the readings window has a caption and a sizeable
frame only and a close request only hides it; closing the main window ends the
program."""

import unittest

from case import ProgramCase
from screens import MAIN, READINGS

FLAG_FUNCTIONS, FLAG_DECORATIONS = 1, 2
FUNC_RESIZE, FUNC_MINIMIZE, FUNC_MAXIMIZE, FUNC_CLOSE = 2, 8, 16, 32
DECOR_RESIZE, DECOR_MENU, DECOR_MINIMIZE, DECOR_MAXIMIZE = 4, 16, 32, 64
# A frame control is offered when both its function and its decoration are.
CONTROLS = {
    "window menu and close": (FUNC_CLOSE, DECOR_MENU),
    "minimise": (FUNC_MINIMIZE, DECOR_MINIMIZE),
    "maximise": (FUNC_MAXIMIZE, DECOR_MAXIMIZE),
}


def allows(hints, flag, bit):
    """Whether the _MOTIF_WM_HINTS leave `bit` to the window manager: no hint
    of that kind, or the bit given (the ALL bit turns the others round)."""
    if hints is None or not hints[0] & flag:
        return True
    value = hints[1] if flag == FLAG_FUNCTIONS else hints[2]
    return bool(value & bit) != bool(value & 1)


def offered(hints, function, decoration):
    return allows(hints, FLAG_FUNCTIONS, function) and allows(hints, FLAG_DECORATIONS, decoration)


class Closing(ProgramCase):
    def test_readings_window_has_caption_only_main_window_all_buttons(self):
        self.write_data(b"a\n")
        process = self.start_with_windows()
        readings = self.desktop.motif_hints(self.desktop.windows(READINGS)[0])
        main = self.desktop.motif_hints(self.desktop.windows(MAIN)[0])
        for name, (function, decoration) in CONTROLS.items():
            self.assertFalse(offered(readings, function, decoration),
                             f"the readings window offers {name}: {readings}")
            self.assertTrue(offered(main, function, decoration),
                            f"the main window lacks {name}: {main}")
        self.assertTrue(offered(readings, FUNC_RESIZE, DECOR_RESIZE),
                        f"the readings window is not sizeable: {readings}")
        self.end_politely(process)

    def test_closing_readings_window_hides_it(self):
        self.write_data(b"a\n")
        process = self.start_with_windows()
        self.desktop.close(READINGS)
        self.desktop.wait_gone(READINGS)
        self.assertTrue(process.running(), "closing the readings window ended the program")
        self.assertTrue(self.desktop.windows(READINGS, visible=False),
                        "the readings window was destroyed, not hidden")
        self.assertTrue(self.desktop.windows(MAIN), "the main window went away too")
        self.end_politely(process)

    def test_closing_main_window_ends_program_with_readings_open(self):
        self.write_data(b"a\n")
        process = self.start_with_windows()
        self.desktop.close(MAIN)
        self.assert_exit_code(process, 0)


if __name__ == "__main__":
    unittest.main()
