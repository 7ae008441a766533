"""What the scenarios share: one desktop (and wine prefix) per test class, on
the window manager the class names, a fresh working directory and a fresh
program for each test, and the user's ways of reading the two boxes."""

import os
import shutil
import tempfile
import time
import unittest
from pathlib import Path

from desktop import Desktop, DesktopError, wait_until
from program import Launcher
from screens import COUNT_PLACE, DATA_FILE, MAIN, MAIN_POINT, MEMO_POINT, READINGS, copy_box, \
    copy_readings

# Generous for a loaded machine and for wine's start-up.
WINDOW_TIMEOUT = 60
BATCH_TIMEOUT = 20
# A guard only: the clock ticks every 500 ms.
TICKS_TIMEOUT = 10


def chosen_window_managers():
    """The window managers the run names in KVR507_WINDOW_MANAGERS
    (comma-separated); the build's list of them is the one list."""
    return [name for name in os.environ.get("KVR507_WINDOW_MANAGERS", "").split(",") if name]


def on_chosen_window_managers(case, but=()):
    """{name: class}: `case` again on each window manager the run names but
    its own and those in `but`, which show nothing new for it; a scenario
    adds them to its module (globals().update)."""
    classes = {}
    for manager in chosen_window_managers():
        if manager == case.window_manager or manager in but:
            continue
        name = case.__name__ + "On" + "".join(part.capitalize() for part in manager.split("-"))
        classes[name] = type(name, (case,), {"window_manager": manager, "__qualname__": name,
                                             "__module__": case.__module__})
    return classes


class ProgramCase(unittest.TestCase):
    window_manager = "openbox"
    desktop_type = Desktop
    # The screen's DPI; None leaves the platform's own (96).
    dpi = None
    # How a Linux desktop tells Qt the DPI: its scale factor, or Xft.dpi
    # merged into the screen's resources once the window manager runs.
    dpi_by_xft = False

    @classmethod
    def setUpClass(cls):
        # Only the classes on the window managers the run names run, so that
        # the build can run each manager's in parallel.
        chosen = chosen_window_managers()
        if chosen and cls.window_manager not in chosen:
            raise unittest.SkipTest(f"on {cls.window_manager}, not on {', '.join(chosen)}")
        cls.desktop = cls.desktop_type(cls.window_manager, cls.dpi or 96).start()
        try:
            if cls.dpi is not None and cls.dpi_by_xft:
                cls.desktop.merge_resources(f"Xft.dpi: {cls.dpi}\n")
            cls.launcher = Launcher(cls.desktop, dpi=cls.dpi, qt_scale_factor=not cls.dpi_by_xft)
        except BaseException:
            cls.desktop.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.launcher.close()
        cls.desktop.stop()

    def setUp(self):
        self.workdir = self.make_dir()

    def make_dir(self):
        folder = Path(tempfile.mkdtemp(prefix="kvr507-e2e-"))
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def write_data(self, data):
        (self.workdir / DATA_FILE).write_bytes(data)

    def start(self, argv=None, failing_reads=None):
        process = self.launcher.start(self.workdir, argv, failing_reads)
        self.addCleanup(process.kill)
        return process

    def start_with_windows(self):
        """A program started normally, once both of its windows are up."""
        process = self.start()
        self.wait_windows(process)
        return process

    def wait_windows(self, process):
        for title in (READINGS, MAIN):
            self.wait_alive(process, lambda: self.desktop.windows(title, process),
                            f"the window {title!r}", WINDOW_TIMEOUT)

    def wait_alive(self, process, probe, what, timeout):
        """wait_until, failing at once with the program's output if it ends."""
        def checked():
            if not process.running():
                raise DesktopError(f"the program ended (exit code {process.wait_exit()}) "
                                   f"while waiting for {what}; its output: "
                                   f"{process.output()!r}")
            return probe()
        return wait_until(checked, timeout, what)

    def start_control(self, scenario):
        """The platform's plain control program of the scenario, once its
        window shows; returns the process and that window."""
        process, title = self.launcher.start_control(self.make_dir(), scenario)
        self.addCleanup(process.kill)
        window = self.wait_alive(process, lambda: self.desktop.windows(title, process),
                                 f"the control's window {title!r}", WINDOW_TIMEOUT)[0]
        return process, window

    # The count, as a screenshot of the main window at 96 DPI shows it.

    def count_shown(self, process, folder):
        shot = folder / "count.ppm"
        self.desktop.screenshot(shot, self.desktop.windows(MAIN, process)[0], crop=COUNT_PLACE)
        return shot.read_bytes()

    def wait_ticks(self, process, ticks):
        """Returns once the count has changed `ticks` times: at least that many
        ticks of the program's clock have passed, and its loop has handled
        what came before them."""
        folder = self.make_dir()
        seen = self.count_shown(process, folder)
        changes = 0

        def probe():
            nonlocal seen, changes
            shown = self.count_shown(process, folder)
            if shown != seen:
                seen, changes = shown, changes + 1
            return changes >= ticks, f"{changes} changes"
        self.wait_alive(process, probe, f"{ticks} changes of the count", TICKS_TIMEOUT)

    def new_batch(self, process):
        """The user clicks into the readings box, then into the main window:
        the count starts at 0 and the next seven ticks read."""
        self.desktop.click(self.desktop.windows(READINGS, process)[0], *MEMO_POINT)
        main = self.desktop.windows(MAIN, process)[0]
        self.wait_alive(process, lambda: self.desktop.active_window() != main,
                        "the readings window to take the focus", 10)
        self.desktop.click(main, *MAIN_POINT)
        self.wait_alive(process, lambda: self.desktop.active_window() == main,
                        "the main window to take the focus", 10)
        return main

    # The readings box, read as a user copies it.

    def readings(self, process):
        return copy_readings(self.desktop, process)

    def wait_readings(self, process, expected, timeout=BATCH_TIMEOUT):
        def probe():
            lines = self.readings(process)
            return lines == expected, lines
        self.wait_alive(process, probe, f"the readings box to read {expected!r}", timeout)

    # The error box.

    def error_box(self, process, caption):
        """(text lines, window) of the program's error box, copied with Ctrl+C."""
        box = self.wait_alive(process, lambda: self.desktop.windows(caption, process),
                              f"an error box titled {caption!r}", WINDOW_TIMEOUT)[0]

        def probe():
            parsed = copy_box(self.desktop, box)
            return parsed is not None and parsed[0] == caption, parsed
        parsed = self.wait_alive(process, probe, f"Ctrl+C to copy the box {caption!r}", 10)
        return parsed[1], box

    def answer_box(self, box, *keys):
        self.desktop.activate(box)
        self.desktop.keys(*keys)

    def assert_no_program_window(self, process):
        for title in (MAIN, READINGS):
            self.assertEqual(self.desktop.windows(title, process), [], f"{title} is visible")

    def wait_exit_without_window(self, process, timeout=20):
        """The exit code, checking all along that no program window shows."""
        deadline = time.monotonic() + timeout
        while process.running() and time.monotonic() < deadline:
            self.assert_no_program_window(process)
            time.sleep(0.1)
        return process.wait_exit(timeout=1)

    def end_politely(self, process):
        self.desktop.close(MAIN, process)
        self.assert_exit_code(process, 0)

    def assert_exit_code(self, process, code):
        self.assertEqual(process.wait_exit(), code, f"the program's output: {process.output()}")
