"""The windows' frames and places as each window manager finds them: the
Motif hints the program sets (the readings window: border, resize handles and
title, and nothing else; the main window: all of it) and the client areas
where the window definitions place them. On each window manager the build
names, which read the hints differently."""

import unittest

from case import ProgramCase, on_chosen_window_managers
from screens import CLIENT_AREAS, MAIN, READINGS

# _MOTIF_WM_HINTS: flags (1 functions, 2 decorations), functions, decorations.
FLAGS = 0x1 | 0x2
MOVE_RESIZE, MINIMIZE, MAXIMIZE, CLOSE = 0x4 | 0x2, 0x8, 0x10, 0x20
FRAME, MENU, MINIMIZE_BUTTON, MAXIMIZE_BUTTON = 0x2 | 0x4 | 0x8, 0x10, 0x20, 0x40
ALL_FUNCTIONS = MOVE_RESIZE | MINIMIZE | MAXIMIZE | CLOSE
ALL_DECORATIONS = FRAME | MENU | MINIMIZE_BUTTON | MAXIMIZE_BUTTON


def shown(hints):
    """The hints as xprop shows them, or None when the window sets none."""
    return None if hints is None else tuple(map(hex, hints))


class Frames(ProgramCase):
    def expected_hints(self):
        # Wine gives every enabled window the close function whatever its
        # style (the control shows it); there only the decorations show that
        # the readings window has no window menu and no close button.
        readings_functions = MOVE_RESIZE | (CLOSE if self.launcher.under_wine else 0)
        return {MAIN: (FLAGS, ALL_FUNCTIONS, ALL_DECORATIONS),
                READINGS: (FLAGS, readings_functions, FRAME)}

    def test_hints_readings_window_caption_and_frame_only_main_window_all(self):
        self.write_data(b"a\n")
        process = self.start_with_windows()
        found = {title: self.desktop.motif_hints(self.desktop.windows(title, process)[0])
                 for title in (MAIN, READINGS)}
        expected = self.expected_hints()
        self.assertEqual({title: shown(hints) for title, hints in found.items()},
                         {title: shown(hints) for title, hints in expected.items()})
        self.end_politely(process)
        if self.launcher.under_wine:
            _, control = self.start_control("frames")
            self.assertEqual(shown(self.desktop.motif_hints(control)), shown(expected[READINGS]),
                             "a plain window in the readings window's style")

    def test_client_areas_where_the_definitions_place_them(self):
        self.write_data(b"a\n")
        process = self.start_with_windows()
        self.assertEqual({title: self.desktop.geometry(self.desktop.windows(title, process)[0])
                          for title in CLIENT_AREAS}, CLIENT_AREAS)
        self.end_politely(process)


# Openbox without the focus of new windows frames them as openbox does.
globals().update(on_chosen_window_managers(Frames, but=["openbox-focus-new-off"]))


if __name__ == "__main__":
    unittest.main()
