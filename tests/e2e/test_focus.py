"""The focus at start-up and the user's first round trip, on window managers
that focus new windows and on one that does not (openbox with focusNew off,
as KWin's focus-stealing prevention may treat a program): the main window is
active after start, and the first move into the readings window and back
starts exactly one new batch."""

import time
import unittest

from case import ProgramCase
from screens import EMPTY_FRAME, HEADER, MAIN, MAIN_POINT, READINGS, framed

LINES = [f"L{i}" for i in range(1, 31)]


def batch(first, count=7):
    """The box after `count` reads from line `first` (1-based) on."""
    return [framed(line) for line in reversed(LINES[first - 1:first - 1 + count])] + HEADER


class Focus(ProgramCase):
    # wine 8 asks the X window manager for no activation and marks its new
    # windows as never touched by the user: a manager that focuses only what
    # it is asked to, or what the user touched, leaves the Windows program
    # without the focus at start.
    wine_takes_focus = True

    def test_main_window_active_after_start_first_round_trip_starts_one_batch(self):
        self.write_data("\n".join(LINES).encode() + b"\n")
        process = self.start_with_windows()
        main = self.desktop.windows(MAIN)[0]
        readings = self.desktop.windows(READINGS)[0]
        if self.wine_takes_focus or not self.launcher.under_wine:
            # Before any click of ours.
            self.wait_alive(process, lambda: (self.desktop.active_window() == main,
                                              self.desktop.active_window()),
                            "the main window to be the active window", 10)
        self.wait_readings(process, batch(1))

        # Copying the box took the focus into the readings window; back to the
        # main window.
        self.assertEqual(self.desktop.active_window(), readings)
        self.desktop.click(main, *MAIN_POINT)
        self.wait_alive(process, lambda: self.desktop.active_window() == main,
                        "the main window to take the focus", 10)
        self.wait_readings(process, batch(8))
        # One batch, not two: a second activation would clear the box again.
        time.sleep(1.5)
        self.assertEqual(self.readings(), batch(8))
        self.end_politely(process)


class FocusOnOpenboxWithFocusNewOff(Focus):
    window_manager = "openbox-focus-new-off"
    wine_takes_focus = False


class FocusOnXfwm4(Focus):
    window_manager = "xfwm4"


class FocusOnIceWM(Focus):
    window_manager = "icewm"
    wine_takes_focus = False


class FocusOnKWin(Focus):
    window_manager = "kwin"


class FocusOnMutter(Focus):
    window_manager = "mutter"


# Not on fluxbox: there the main window is not the active one after one
# start in five, with or without the activation request, and no window of
# the program is (fluxbox's own is).


if __name__ == "__main__":
    unittest.main()
