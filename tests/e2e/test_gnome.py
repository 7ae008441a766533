"""GNOME's own Wayland session, run headless: mutter as the compositor with
its XWayland, and the program started as a GNOME user's are. It runs on the
session's X display, as on any Wayland desktop that has one, and the
readings scenarios hold there as on an X desktop."""

import unittest

from desktop import GnomeWaylandDesktop
from test_readings import Readings


class ReadingsOnGnomeWayland(Readings):
    window_manager = "mutter-wayland"
    desktop_type = GnomeWaylandDesktop


del Readings  # run here on GNOME only

if __name__ == "__main__":
    unittest.main()
