"""A private X desktop (Xvfb with a window manager: openbox, xfwm4, IceWM,
KWin, mutter or fluxbox)
driven the way a user drives one: windows found by their exact titles among
those of one program (its process and class), mouse clicks, keys, the
clipboard.

Every wait is a bounded poll that fails with a message naming what it waited
for and what it last saw.
"""

import contextlib
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
from typing import NamedTuple, Optional

# In design pixels: a screen of a DPI above 96 has more of them.
SCREEN = (1280, 1024)
POLL_INTERVAL = 0.2

# How each window manager is started, the name it gives wmctrl -m once it
# manages the screen, and the files it reads from its private home ("{home}"
# in an argument is that folder). xfwm4, KWin and mutter read their settings
# over a session bus of their own.
OPENBOX_FOCUS_NEW_OFF = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>no</focusNew></focus>
</openbox_config>
"""
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], "Openbox", {}),
    # Gives no new window the focus: the program must ask for it.
    "openbox-focus-new-off": (["openbox", "--sm-disable", "--config-file", "{home}/rc.xml"],
                              "Openbox", {"rc.xml": OPENBOX_FOCUS_NEW_OFF}),
    "xfwm4": (["dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"],
              "Xfwm4", {}),
    "icewm": (["icewm"], "IceWM", {}),
    "kwin": (["dbus-run-session", "--", "kwin_x11", "--replace"], "KWin", {}),
    "mutter": (["dbus-run-session", "--", "mutter", "--x11", "--replace"], "Mutter", {}),
    # Its default style sets a wallpaper through fbsetbg, which reports the
    # failure on Xvfb in an xmessage window: mapped after the program's
    # windows, that window takes the focus from them.
    "fluxbox": (["fluxbox"], "Fluxbox", {".fluxbox/overlay": "background: none\n"}),
}


class WindowOwner(NamedTuple):
    """Whose windows a search finds: the instance name of their WM_CLASS and,
    for a program a test started itself, its process (_NET_WM_PID); None
    finds those of any process of the class."""
    window_class: str
    pid: Optional[int] = None


class DesktopError(AssertionError):
    """A wait ran out or a desktop tool failed."""


class TimedOut(DesktopError):
    """A wait ran out."""


def wait_until(probe, timeout, what, interval=POLL_INTERVAL):
    """Calls `probe` until it returns something true and returns that.

    `probe` may return (done, seen) to report what it saw, for the failure
    message; any other result counts as done when it is true.
    """
    deadline = time.monotonic() + timeout
    seen = None
    while True:
        result = probe()
        if isinstance(result, tuple) and len(result) == 2:
            done, seen = result
            if done:
                return seen
        else:
            seen = result
            if result:
                return result
        if time.monotonic() >= deadline:
            raise TimedOut(f"timed out after {timeout:g} s waiting for {what}; "
                           f"last seen: {seen!r}")
        time.sleep(interval)


def _end(process, send):
    """Ends a process we started: SIGTERM, and SIGKILL if it is still there
    after 10 s. `send` delivers a signal to it (or to its process group)."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            send(sig)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=10)
            return
        except subprocess.TimeoutExpired:
            pass


class Desktop:
    """Starts Xvfb on a free display and a window manager on it; `stop` ends
    both. The manager runs with a home folder of its own, in a temporary
    folder, so that it writes nothing into the user's. The screen is SCREEN
    at `dpi`."""

    def __init__(self, window_manager="openbox", dpi=96):
        self.screen = "x".join(str(side * dpi // 96) for side in SCREEN) + "x24"
        if window_manager not in WINDOW_MANAGERS:
            raise DesktopError(f"unknown window manager {window_manager!r}; "
                               f"known: {', '.join(WINDOW_MANAGERS)}")
        self.window_manager = window_manager
        self._wm_argv, self._wm_name, self._wm_files = WINDOW_MANAGERS[window_manager]
        self._xvfb = None
        self._wm = None
        self._wm_home = None
        self.display = None
        programs = [word for word in self._wm_argv if not word.startswith(("-", "{"))]
        for tool in ("Xvfb", *programs, "xdotool", "xclip", "wmctrl", "xwininfo", "xprop"):
            if shutil.which(tool) is None:
                raise DesktopError(f"{tool} is not installed (see tools/install-deps)")

    def start(self, timeout=30):
        read_end, write_end = os.pipe()
        try:
            self._xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            os.close(write_end)
            number = self._read_display_number(read_end, timeout)
        finally:
            os.close(read_end)
        self.display = f":{number}"
        self._wm_home = tempfile.mkdtemp(prefix=f"kvr507-{self.window_manager}-")
        self._wm_log = open(os.path.join(self._wm_home, "log"), "wb")
        for name, text in self._wm_files.items():
            path = os.path.join(self._wm_home, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as file:
                file.write(text)
        argv = [word.replace("{home}", self._wm_home) for word in self._wm_argv]
        # In a process group of its own, so that stop() ends its helpers too.
        self._wm = subprocess.Popen(argv, env=self._wm_env(), cwd=self._wm_home,
                                    stdin=subprocess.DEVNULL, stdout=self._wm_log,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        wait_until(self._wm_running, timeout, f"{self.window_manager} to manage the screen")
        return self

    def _wm_env(self):
        """The window manager's environment: this display, a private home and
        no session of the user's (bus, session manager, accessibility)."""
        env = self.env()
        for name in ("DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "XDG_SESSION_TYPE"):
            env.pop(name, None)
        home = self._wm_home
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_STATE_HOME=os.path.join(home, ".local", "state"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=runtime,
                   NO_AT_BRIDGE="1")
        return env

    def merge_resources(self, text):
        """Adds X resources (such as "Xft.dpi: 192") to the screen's, as a user
        does in a running session: programs started later read them."""
        if shutil.which("xrdb") is None:
            raise DesktopError("xrdb is not installed (see tools/install-deps)")
        self._tool(["xrdb", "-merge"], input_bytes=text.encode())

    def _read_display_number(self, fd, timeout):
        data = b""
        deadline = time.monotonic() + timeout
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise DesktopError(f"Xvfb reported no display within {timeout} s")
            chunk = os.read(fd, 64)
            if not chunk:
                raise DesktopError(f"Xvfb ended before it was ready (exit code {self._xvfb.poll()})")
            data += chunk
        return int(data)

    def _wm_running(self):
        if self._wm.poll() is not None:
            self._wm_log.flush()
            log = open(self._wm_log.name, "rb").read().decode("utf-8", "replace")
            raise DesktopError(f"{self.window_manager} ended at start "
                               f"(exit code {self._wm.returncode}): {log}")
        result = self._tool(["wmctrl", "-m"], check=False)
        name = re.search(r"^Name: (\S+)", result.stdout, re.M)
        return name is not None and name.group(1) == self._wm_name, result.stdout.strip()

    def stop(self):
        if self._wm is not None:
            _end(self._wm, lambda sig: os.killpg(self._wm.pid, sig))
        if self._xvfb is not None:
            _end(self._xvfb, self._xvfb.send_signal)
        self._wm = self._xvfb = None
        if self._wm_home is not None:
            self._wm_log.close()
            shutil.rmtree(self._wm_home, ignore_errors=True)
            self._wm_home = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def env(self, base=None):
        """The environment of a program that is to run on this desktop."""
        env = dict(os.environ if base is None else base)
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = self.display
        env["QT_QPA_PLATFORM"] = "xcb"
        return env

    def _tool(self, argv, check=True, timeout=20, input_bytes=None):
        try:
            result = subprocess.run(argv, env=self.env(), capture_output=True,
                                    timeout=timeout, input=input_bytes)
        except subprocess.TimeoutExpired:
            raise DesktopError(f"{' '.join(argv)} did not finish within {timeout} s")
        result.stdout = result.stdout.decode("utf-8", "replace")
        if check and result.returncode != 0:
            raise DesktopError(f"{' '.join(argv)} failed ({result.returncode}): "
                               f"{result.stderr.decode('utf-8', 'replace').strip()}")
        return result

    def xdotool(self, *args, check=True):
        return self._tool(["xdotool", *args], check=check).stdout

    # Windows, by exact title among their owner's: never by title alone,
    # since a manager may give windows of its own the titles of the ones it
    # frames (mutter 48 draws X11 frames in a client of its own).

    def windows(self, title, owner, visible=True):
        """The windows titled `title` of `owner` (a WindowOwner, or a Process)."""
        # One search matches one pattern: the owner's windows first, then
        # their titles.
        args = ["search", "--all"] + (["--onlyvisible"] if visible else [])
        if owner.pid is not None:
            args += ["--pid", str(owner.pid)]
        args += ["--classname", "^" + re.escape(owner.window_class) + "$"]
        # xdotool exits 1 when nothing matches, and when a window has gone.
        return [int(w) for w in self.xdotool(*args, check=False).split()
                if self.xdotool("getwindowname", w, check=False) == title + "\n"]

    def wait_window(self, title, owner, timeout=20):
        """The one visible window of `owner` with this title, once it is there."""
        found = wait_until(lambda: self.windows(title, owner), timeout,
                           f"a visible window titled {title!r} of {owner.window_class}")
        if len(found) > 1:
            raise DesktopError(f"{len(found)} visible windows titled {title!r}")
        return found[0]

    def wait_gone(self, title, owner, timeout=20):
        wait_until(lambda: (not self.windows(title, owner), self.windows(title, owner)), timeout,
                   f"no visible window titled {title!r} of {owner.window_class}")

    def active_window(self):
        out = self.xdotool("getactivewindow", check=False).strip()
        return int(out) if out else None

    def geometry(self, window):
        """(x, y, width, height) of the window on the screen. xwininfo, since
        xdotool counts the window manager's frame twice."""
        info = self._tool(["xwininfo", "-id", str(window)]).stdout
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                               "Width", "Height"))

    def motif_hints(self, window):
        """The window's _MOTIF_WM_HINTS as (flags, functions, decorations), or
        None when it asks nothing of the window manager."""
        out = self._tool(["xprop", "-id", str(window), "_MOTIF_WM_HINTS"]).stdout
        if "=" not in out:
            return None
        values = [int(v.strip(), 16) for v in out.split("=", 1)[1].split(",")]
        return tuple(values[:3])

    def managed(self, window):
        """Whether the window manager has taken the window on (set its
        WM_STATE), framed or not."""
        out = self._tool(["xprop", "-id", str(window), "WM_STATE"], check=False).stdout
        return "window state:" in out

    def frames_client(self):
        """The process id of the client in which the window manager draws the
        frames of X11 windows (mutter 48's), or None where it draws them
        itself."""
        parents, names = {}, {}
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read()
            except OSError:
                continue
            # "pid (name) state ppid ...", where the name may hold anything.
            names[int(entry)] = fields[fields.index("(") + 1:fields.rindex(")")]
            parents[int(entry)] = int(fields[fields.rindex(")") + 2:].split()[1])
        for pid, name in names.items():
            # The kernel keeps 15 characters of a name.
            if name == "mutter-x11-frames"[:15]:
                ancestor = parents.get(pid)
                while ancestor not in (None, 0, self._wm.pid):
                    ancestor = parents.get(ancestor)
                if ancestor == self._wm.pid:
                    return pid
        return None

    @contextlib.contextmanager
    def frames_held(self):
        """While inside, the window manager's frames client (frames_client)
        draws no frame: windows mapped meanwhile wait for theirs, as they do
        on a busy machine, and get them all at once after."""
        pid = self.frames_client()
        if pid is None:
            raise DesktopError(f"{self.window_manager} has no frames client to hold")
        os.kill(pid, signal.SIGSTOP)
        try:
            yield
        finally:
            os.kill(pid, signal.SIGCONT)

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", str(window))

    def click(self, window, x, y):
        """A left click at (x, y) inside the window."""
        self.xdotool("mousemove", "--window", str(window), str(x), str(y),
                     "click", "1")

    def keys(self, *keys):
        """Key strokes to whatever window has the keyboard focus."""
        self.xdotool("key", "--clearmodifiers", "--delay", "40", *keys)

    def close(self, title, owner):
        """A polite close request, as from the window's close button."""
        self.close_window(self.wait_window(title, owner))

    def close_window(self, window):
        """close, for the window of this id."""
        self._tool(["wmctrl", "-i", "-c", str(window)])

    # The clipboard.

    def clipboard(self):
        result = self._tool(["xclip", "-selection", "clipboard", "-o"], check=False)
        return result.stdout if result.returncode == 0 else ""

    def screenshot(self, path, window="root", crop=None):
        """The screen, or one window's contents, as an image file; its name's
        extension gives the format. `crop` (left, top, width, height) keeps
        only that part."""
        area = [] if crop is None else ["-crop", "{2}x{3}+{0}+{1}".format(*crop)]
        self._tool(["import", "-window", str(window), *area, str(path)], timeout=60)


class GnomeWaylandDesktop(Desktop):
    """GNOME's own session, headless: mutter as the Wayland compositor with
    its XWayland, the program started as a GNOME user's programs are (the
    session's WAYLAND_DISPLAY, DISPLAY and XAUTHORITY, XDG_SESSION_TYPE
    wayland). The desktop tools work on its X display."""

    SOCKET = "kvr507-mutter"

    def __init__(self, window_manager="mutter-wayland", dpi=96):
        for tool in ("mutter", "Xwayland", "dbus-run-session", "xdotool", "xclip", "wmctrl",
                     "xwininfo", "xprop"):
            if shutil.which(tool) is None:
                raise DesktopError(f"{tool} is not installed (see tools/install-deps)")
        width, height = (side * dpi // 96 for side in SCREEN)
        self._wm_argv = ["dbus-run-session", "--", "mutter", "--headless", "--wayland",
                         f"--wayland-display={self.SOCKET}",
                         f"--virtual-monitor={width}x{height}"]
        self.window_manager = window_manager
        self._wm = self._xvfb = self._wm_home = None
        self.display = self.xauthority = None

    def start(self, timeout=30):
        self._wm_home = tempfile.mkdtemp(prefix="kvr507-mutter-")
        self._wm_log = open(os.path.join(self._wm_home, "log"), "wb")
        self._runtime = os.path.join(self._wm_home, "runtime")
        env = self._wm_env()
        env.pop("WAYLAND_DISPLAY")
        self._wm = subprocess.Popen(self._wm_argv, env=env, cwd=self._wm_home,
                                    stdin=subprocess.DEVNULL, stdout=self._wm_log,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        wait_until(self._xwayland_ready, timeout, "mutter's XWayland")
        return self

    def _xwayland_ready(self):
        if self._wm.poll() is not None:
            raise DesktopError(f"mutter ended at start (exit code {self._wm.returncode}): "
                               f"{self._log_text()}")
        found = re.search(r"Using public X11 display (:\d+)", self._log_text())
        auth = [name for name in os.listdir(self._runtime)
                if name.startswith(".mutter-Xwaylandauth.")]
        if not found or not auth:
            return False, self._log_text()[-300:]
        self.display = found.group(1)
        self.xauthority = os.path.join(self._runtime, auth[0])
        result = self._tool(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return result.returncode == 0 and "window id" in result.stdout, result.stdout

    def _log_text(self):
        self._wm_log.flush()
        with open(self._wm_log.name, "rb") as log:
            return log.read().decode("utf-8", "replace")

    def env(self, base=None):
        env = dict(os.environ if base is None else base)
        env.pop("QT_QPA_PLATFORM", None)
        env.update(XDG_SESSION_TYPE="wayland", XDG_RUNTIME_DIR=self._runtime,
                   WAYLAND_DISPLAY=self.SOCKET)
        env.pop("DISPLAY", None)
        if self.display is not None:
            env.update(DISPLAY=self.display, XAUTHORITY=self.xauthority)
        return env
