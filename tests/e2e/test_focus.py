"""The focus at start-up and the user's first round trip, on window managers
that focus new windows and on one that does not (openbox with focusNew off,
as KWin's focus-stealing prevention may treat a program): the main window is
active after start, and the first move into the readings window and back
starts exactly one new batch.

Where the main window is not active after start, the platform's plain
control program (wine's notepad, a plain Qt program) must fail the same way
on the same desktop: wine 8 asks the X window manager for no activation and
marks its new windows as never touched by the user, so a manager that
focuses only what it is asked to, or what the user touched, leaves every
Windows program without the focus at start.

Under wine on mutter 48, which frames X11 windows in a client of its own,
the focus goes to each window as its frame comes, and wine asks the window
manager for no activation: when the frames are late, the window framed last
keeps the focus, which may be the readings window. There the control is two
plain windows shown in the program's order, their frames held back while
they are mapped, as a busy machine holds them: it must end on its second
window, as the program ended on its readings window."""

import sys
import unittest

from case import WINDOW_TIMEOUT, ProgramCase, on_chosen_window_managers
from desktop import TimedOut
from screens import HEADER, MAIN, MAIN_POINT, READINGS, framed

LINES = [f"L{i}" for i in range(1, 31)]
# How soon after its window shows a program is the active one, at the latest.
ACTIVE_TIMEOUT = 10
# Ticks enough for a second activation to have cleared the box and shown
# its first reading.
SECOND_BATCH_TICKS = 3


def batch(first, count=7):
    """The box after `count` reads from line `first` (1-based) on."""
    return [framed(line) for line in reversed(LINES[first - 1:first - 1 + count])] + HEADER


class Focus(ProgramCase):
    def test_main_window_active_after_start_first_round_trip_starts_one_batch(self):
        self.write_data("\n".join(LINES).encode() + b"\n")
        process = self.start_with_windows()
        main = self.desktop.windows(MAIN, process)[0]
        readings = self.desktop.windows(READINGS, process)[0]
        # Before any click of ours.
        active_after_start = self.becomes_active(process, main)
        active_then = self.desktop.active_window()
        self.wait_readings(process, batch(1))

        # Copying the box took the focus into the readings window; back to the
        # main window.
        self.assertEqual(self.desktop.active_window(), readings)
        self.desktop.click(main, *MAIN_POINT)
        self.wait_alive(process, lambda: self.desktop.active_window() == main,
                        "the main window to take the focus", 10)
        self.wait_readings(process, batch(8))
        # One batch, not two: a second activation would clear the box again.
        self.wait_ticks(process, SECOND_BATCH_TICKS)
        self.assertEqual(self.readings(process), batch(8))
        self.end_politely(process)

        if not active_after_start and active_then == readings and self.launcher.under_wine \
                and self.desktop.frames_client() is not None:
            self.assert_startup_control_ends_on_its_second_window()
        elif not active_after_start:
            control, window = self.start_control("focus")
            self.assertFalse(self.becomes_active(control, window),
                             f"the main window was not active {ACTIVE_TIMEOUT} s after "
                             f"start, while the control was on the same desktop")
            self.desktop.close_window(window)
            self.assert_exit_code(control, 0)
            print(f"\nthe main window was not active after start, nor the control: "
                  f"{self.desktop.window_manager} gives this platform's new programs no focus",
                  file=sys.stderr)

    def assert_startup_control_ends_on_its_second_window(self):
        with self.desktop.frames_held():
            control, title = self.launcher.start_control(self.make_dir(), "startup")
            self.addCleanup(control.kill)
            first, second = (self.wait_alive(
                control, lambda name=name: [window for window in self.desktop.windows(
                    name, control, visible=False) if self.desktop.managed(window)],
                f"the window manager to take on the control's window {name!r}",
                WINDOW_TIMEOUT)[0] for name in (title, title + " 2"))
        self.assertTrue(self.becomes_active(control, second),
                        "the control's second window, framed last, is not the active one")
        self.assertFalse(self.becomes_active(control, first),
                         f"the readings window was active {ACTIVE_TIMEOUT} s after start, while "
                         f"the control ended on its first window on the same desktop")
        self.desktop.close_window(first)
        self.assert_exit_code(control, 0)
        print(f"\nthe readings window was active after start, and so was the control's second "
              f"window: {self.desktop.window_manager} gives the focus to the window framed last",
              file=sys.stderr)

    def becomes_active(self, process, window):
        """Whether the window is the active one within ACTIVE_TIMEOUT."""
        try:
            self.wait_alive(process, lambda: (self.desktop.active_window() == window,
                                              self.desktop.active_window()),
                            "the window to be the active one", ACTIVE_TIMEOUT)
            return True
        except TimedOut:
            return False


globals().update(on_chosen_window_managers(Focus))


if __name__ == "__main__":
    unittest.main()
