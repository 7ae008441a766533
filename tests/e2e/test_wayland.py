"""Wayland desktops, against a real compositor (weston, headless): beside an
X server, as XWayland is on a Wayland session, the program runs on X so that
its windows stand where they are placed; on Wayland alone it runs there and
says that the compositor places the windows; a Wayland display that is gone
gets the one clear line. The Linux program only."""

import os
import shutil
import socket
import subprocess
import tempfile
import unittest
from pathlib import Path

from case import WINDOW_TIMEOUT, ProgramCase
from desktop import DesktopError, wait_until
from program import Process
from screens import CLIENT_AREAS, MAIN, READINGS

SOCKET = "kvr507-wayland"
NOTICE = "running on Wayland, where the compositor chooses the windows' places"


class Compositor:
    """weston on its headless backend, with a private XDG_RUNTIME_DIR."""

    def __init__(self):
        if shutil.which("weston") is None:
            raise DesktopError("weston is not installed (see tools/install-deps)")
        self.runtime_dir = tempfile.mkdtemp(prefix="kvr507-xdg-")  # mode 0700
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "DISPLAY")}
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        self._log_path = Path(self.runtime_dir) / "weston.log"
        self._log = open(self._log_path, "wb")
        self._process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={SOCKET}", "--no-config",
             "--idle-time=0"],
            env=env, stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT)
        wait_until(self._answers, 30, f"weston to listen on {SOCKET}")

    def _answers(self):
        if self._process.poll() is not None:
            log = self._log_path.read_text("utf-8", "replace")
            raise DesktopError(f"weston ended at start (exit code {self._process.returncode}): "
                               f"{log}")
        with socket.socket(socket.AF_UNIX) as probe:
            return probe.connect_ex(str(Path(self.runtime_dir) / SOCKET)) == 0

    def stop(self):
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._log.close()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


class WaylandDesktop(ProgramCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.compositor = Compositor()
        except BaseException:
            super().tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.compositor.stop()
        super().tearDownClass()

    def start_on(self, wayland_display, x_display=True, **extra):
        """The program on a Wayland session: the platform left to it."""
        env = dict(self.launcher.env, XDG_SESSION_TYPE="wayland",
                   XDG_RUNTIME_DIR=self.compositor.runtime_dir,
                   WAYLAND_DISPLAY=wayland_display, **extra)
        env.pop("QT_QPA_PLATFORM")
        if not x_display:
            env.pop("DISPLAY")
        process = Process(self.launcher.argv, self.workdir, env)
        self.addCleanup(process.kill)
        return process

    def test_with_an_x_display_too_runs_on_x_with_windows_where_they_are_placed(self):
        self.write_data(b"a\n")
        process = self.start_on(SOCKET)
        self.wait_windows(process)
        for title, area in CLIENT_AREAS.items():
            self.assertEqual(self.desktop.geometry(self.desktop.windows(title, process)[0]), area,
                             title)
        self.end_politely(process)
        self.assertNotIn(NOTICE, process.output())

    def test_alone_runs_on_wayland_and_says_so_once(self):
        self.write_data(b"a\n")
        # The client's protocol log shows the windows reach the compositor.
        process = self.start_on(SOCKET, x_display=False, WAYLAND_DEBUG="client")
        for title in (READINGS, MAIN):
            self.wait_alive(process, lambda: f'set_title("{title}")' in process.output(),
                            f"the window {title!r} on the compositor", WINDOW_TIMEOUT)
        self.assertTrue(process.running())
        # Protocol log lines begin with a time stamp in brackets.
        own = [line for line in process.output().splitlines() if not line.startswith("[")]
        self.assertEqual(own, [f"{self.launcher.caption}: {NOTICE}"])

    def test_alone_and_gone_prints_one_line_and_exits_with_1(self):
        self.write_data(b"a\n")
        process = self.start_on("kvr507-gone", x_display=False)
        self.assertEqual(process.wait_exit(), 1)
        self.assertEqual(process.output().splitlines(),
                         [f"{self.launcher.caption}: cannot open a display: DISPLAY is not set; "
                          f"cannot connect to the Wayland display \"kvr507-gone\""])


if __name__ == "__main__":
    unittest.main()
