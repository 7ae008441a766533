"""The program under test, started from the command in KVR507_COMMAND, a
CMake list (arguments separated by ";"): the program file itself, or wine and
the Windows program file. Under wine every launcher gets a private wine
prefix, copied from the booted one and removed by `close`."""

import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path, PureWindowsPath

from desktop import DesktopError, WindowOwner

# The scripts that make the test prefixes.
WINE_TOOLS = Path(__file__).resolve().parent.parent / "wine"


# The window of each control, by scenario and whether it runs under wine:
# wine's notepad with no file, or one of the tests' own (the start-up
# control's second window adds " 2" to the title).
CONTROL_TITLES = {("focus", True): "Untitled - Notepad",
                  ("focus", False): "KVR507 focus control",
                  ("frames", True): "KVR507 frames control",
                  ("startup", True): "KVR507 start-up control"}


class WinePrefix:
    """A private wine prefix in a temporary folder, made ready by the
    constructor as a copy of the booted one at the screen's DPI `dpi` (wine's
    own when it is None); `env` runs wine in it, `remove` ends its server and
    deletes it."""

    def __init__(self, env, name="kvr507-wine-", dpi=None):
        self.path = Path(tempfile.mkdtemp(prefix=name))
        # No menu builder: it would put menu entries and icons of whatever
        # the prefix installs into the user's home folder.
        self.env = dict(env, WINEPREFIX=str(self.path), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        setup = [WINE_TOOLS / "wine-prefix", self.path, "setup", str(dpi or 96)]
        try:
            subprocess.run(setup, env=self.env, check=True, timeout=300, text=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
            self.remove()
            raise DesktopError(f"making the wine prefix failed: {e}; {e.stderr}")

    def remove(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.path, ignore_errors=True)


def window_class(argv):
    """The instance name of the WM_CLASS that the windows of the program
    `argv` starts carry: the program file's name (also under qemu-user or
    prlimit, which run it in their own process, so that its windows carry
    the started process's id); under wine, the Windows program's, with the
    .exe that wine's names have."""
    names = [Path(arg).name for arg in argv]
    if "wine" in names:
        name = PureWindowsPath(argv[names.index("wine") + 1]).name
        return name if name.lower().endswith(".exe") else name + ".exe"
    return names[-1]


def command_variable(argv):
    """The value of KVR507_COMMAND that runs `argv`."""
    return ";".join(map(str, argv))


class Launcher:
    """Starts the program of `command` (an argument list), by default the one
    KVR507_COMMAND names; at the screen DPI `dpi`, when it is given: wine's
    LogPixels, or Qt's scale factor unless `qt_scale_factor` is false (then
    the desktop's Xft.dpi sets it)."""

    def __init__(self, desktop, command=None, dpi=None, qt_scale_factor=True):
        command = command or [a for a in os.environ.get("KVR507_COMMAND", "").split(";") if a]
        if not command:
            raise DesktopError("KVR507_COMMAND is not set: it names the program to "
                               "test, e.g. 'build/linux/kvr507' or 'wine;kvr507.exe'")
        *runner, program = command
        # Absolute, since the program runs in a working directory of its own.
        self.program_file = Path(program).resolve()
        if not self.program_file.is_file():
            raise DesktopError(f"no program file {program}")
        self.argv = runner + [str(self.program_file)]
        self.under_wine = Path(self.argv[0]).name == "wine"
        self._prefix = WinePrefix(desktop.env(), dpi=dpi) if self.under_wine else None
        self.env = self._prefix.env if self._prefix else desktop.env()
        if dpi is not None and qt_scale_factor and not self.under_wine:
            self.env["QT_SCALE_FACTOR"] = f"{dpi / 96:g}"

    def close(self):
        if self._prefix is not None:
            self._prefix.remove()
            self._prefix = None

    @property
    def any_instance(self):
        """The windows of every process of this program."""
        return WindowOwner(window_class(self.argv))

    @property
    def caption(self):
        """The application title: the program file's name without extension."""
        return self.program_file.stem

    def renamed_copy(self, stem, folder):
        """A copy of the program file named `stem` (extension kept) in `folder`;
        returns the argv that starts it."""
        copy = Path(folder) / (stem + self.program_file.suffix)
        shutil.copy2(self.program_file, copy)
        return self.argv[:-1] + [str(copy)]

    def start_control(self, workdir, scenario):
        """The control of a scenario ("focus", "frames", "startup"): a plain
        program of the platform, as KVR507_<SCENARIO>_CONTROL (a CMake list)
        names it, in this launcher's environment (under wine, its prefix).
        Returns the process and the title of its (first) window."""
        variable = f"KVR507_{scenario.upper()}_CONTROL"
        argv = [a for a in os.environ.get(variable, "").split(";") if a]
        if not argv:
            raise DesktopError(f"{variable} is not set: it names the {scenario} scenario's "
                               f"control program, as the build writes it")
        return Process(argv, workdir, self.env), CONTROL_TITLES[scenario, self.under_wine]

    def start(self, workdir, argv=None, failing_reads=None):
        """The program in `workdir`; with `failing_reads` (the read fault
        library's KVR507_FAIL_READS, e.g. "2" or "2-"), those reads of its
        data file fail with EIO."""
        env = self.env if failing_reads is None else with_read_fault(self.env, failing_reads)
        return Process(argv or self.argv, workdir, env)


def with_read_fault(env, failing_reads):
    """`env` preloading the read fault library. KVR507_READ_FAULT names its
    folders, one per word size, as a search path: the loader skips a library
    of the wrong word size there, so wine's 32-bit process and the 64-bit
    programs around it each take their own."""
    folders = os.environ.get("KVR507_READ_FAULT")
    if not folders:
        raise DesktopError("KVR507_READ_FAULT is not set: it names the folders of the "
                           "read fault library, as the build writes them")
    search = ":".join(filter(None, [folders, env.get("LD_LIBRARY_PATH")]))
    return dict(env, LD_LIBRARY_PATH=search, LD_PRELOAD=READ_FAULT_LIBRARY,
                KVR507_FAIL_READS=failing_reads)


READ_FAULT_LIBRARY = "libkvr507_read_fault.so"


class Process:
    """One run of the program; its output is kept in a private log file and
    shown when it fails. As a WindowOwner, it finds its own windows."""

    def __init__(self, argv, workdir, env):
        self.argv = argv
        self.window_class = window_class(argv)
        log_dir = Path(tempfile.mkdtemp(prefix="kvr507-log-"))
        self._log_path = log_dir / "output.txt"
        self._log = open(self._log_path, "wb")
        self._popen = subprocess.Popen(argv, cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                                       stdout=self._log, stderr=subprocess.STDOUT)

    @property
    def pid(self):
        return self._popen.pid

    def running(self):
        return self._popen.poll() is None

    def output(self):
        self._log.flush()
        return self._log_path.read_text("utf-8", "replace")

    def wait_exit(self, timeout=20):
        deadline = time.monotonic() + timeout
        while self._popen.poll() is None:
            if time.monotonic() >= deadline:
                raise DesktopError(f"{self.argv[-1]} still runs {timeout:g} s after it was "
                                   f"asked to end; its output: {self.output()!r}")
            time.sleep(0.1)
        return self._popen.returncode

    def kill(self):
        if self._popen.poll() is None:
            self._popen.kill()
            self._popen.wait()
        self._log.close()
        shutil.rmtree(self._log_path.parent, ignore_errors=True)
