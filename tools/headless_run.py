"""Runs the program on a private X desktop, for a machine without a display:
waits for the state after start (the main window active, the first seven
readings in) or the error box, saves a screenshot of it, prints what the
readings box holds, then closes the program politely. Exits with the
program's exit code.

usage: headless_run.py [RUNNER] PROGRAM WORKDIR SCREENSHOT

RUNNER runs the program file, e.g. wine for the Windows program.
"""

import subprocess
import sys
import time
from pathlib import Path

# The desktop and the program's screens, as the scenarios drive them.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from desktop import Desktop, DesktopError, wait_until  # noqa: E402
from program import Launcher  # noqa: E402
from screens import MAIN, READINGS, batch_complete, copy_box, copy_readings  # noqa: E402

# Every later tick changes the count only, so once the readings window has
# looked the same for three tick intervals the seven reads are in.
SETTLED = 1.5


def picture(desktop, window):
    """The window's content as raw pixels."""
    try:
        return subprocess.run(["import", "-window", str(window), "rgb:-"], env=desktop.env(),
                              capture_output=True, check=True, timeout=30).stdout
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        raise DesktopError(f"cannot capture the readings window: {e}")


def wait_settled(desktop, process, window, timeout=30):
    """The readings window's picture once it has not changed for SETTLED s,
    watched without touching the program."""
    last, since = None, time.monotonic()

    def probe():
        nonlocal last, since
        if not process.running():
            raise DesktopError(f"the program ended (exit code {process.wait_exit()}): "
                               f"{process.output()}")
        now = picture(desktop, window)
        if now != last:
            last, since = now, time.monotonic()
        return time.monotonic() - since >= SETTLED, f"changed {time.monotonic() - since:.1f} s ago"
    wait_until(probe, timeout, "the seven readings", interval=0.25)
    return last


def show(desktop, launcher, workdir, screenshot):
    process = launcher.start(workdir)
    try:
        def up():
            if not process.running():
                raise DesktopError(f"the program ended at start (exit code "
                                   f"{process.wait_exit()}): {process.output()}")
            return desktop.windows(launcher.caption, process) or (
                desktop.windows(MAIN, process) and desktop.windows(READINGS, process))
        wait_until(up, 60, "the program's windows or its error box")

        box = desktop.windows(launcher.caption, process)
        if box:
            parsed = copy_box(desktop, box[0])
            text = "\n".join(parsed[1]) if parsed else "(its text could not be copied)"
            print(f"run: the program shows an error box:\n{text}")
            desktop.screenshot(screenshot)
            print(f"run: screenshot saved to {screenshot}; answering Cancel")
            desktop.keys("Escape")
            return process.wait_exit()

        # The screenshot first: copying the box clicks into it, and that
        # moves the focus to the readings window.
        main, readings = desktop.windows(MAIN, process)[0], desktop.windows(READINGS, process)[0]
        wait_until(lambda: (desktop.active_window() == main, desktop.active_window()), 20,
                   "the main window to be active")
        for _ in range(3):
            settled = wait_settled(desktop, process, readings)
            desktop.screenshot(screenshot)
            if picture(desktop, readings) == settled and desktop.active_window() == main:
                break
        else:
            raise DesktopError("the readings window kept changing after it seemed settled")
        lines = copy_readings(desktop, process)
        if not batch_complete(lines):
            raise DesktopError(f"the readings box holds no full batch: {lines!r}")
        print("run: the readings box shows:\n" + "\n".join(lines))
        print(f"run: screenshot saved to {screenshot}")
        desktop.close(MAIN, process)
        return process.wait_exit()
    finally:
        process.kill()


def main(argv):
    if len(argv) not in (4, 5):
        sys.exit(__doc__)
    *command, workdir, screenshot = argv[1:]
    try:
        with Desktop() as desktop:
            launcher = Launcher(desktop, command)
            try:
                return show(desktop, launcher, workdir, screenshot)
            finally:
                launcher.close()
    except DesktopError as e:
        print(f"run: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
