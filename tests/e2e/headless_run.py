"""Runs the program on a private X desktop, for a machine without a display:
waits for the first batch of readings (or the error box), saves a screenshot,
then closes the program politely. Exits with the program's exit code.

usage: headless_run.py PROGRAM WORKDIR SCREENSHOT
"""

import shlex
import sys

from desktop import Desktop, DesktopError, wait_until
from program import Launcher
from screens import MAIN, READINGS, batch_complete, copy_box, copy_readings


def show(desktop, launcher, workdir, screenshot):
    process = launcher.start(workdir)
    try:
        def up():
            if not process.running():
                raise DesktopError(f"the program ended at start (exit code "
                                   f"{process.wait_exit()}): {process.output()}")
            return desktop.windows(launcher.caption) or (
                desktop.windows(MAIN) and desktop.windows(READINGS))
        wait_until(up, 60, "the program's windows or its error box")

        box = desktop.windows(launcher.caption)
        if box:
            parsed = copy_box(desktop, box[0])
            text = "\n".join(parsed[1]) if parsed else "(its text could not be copied)"
            print(f"run: the program shows an error box:\n{text}")
            desktop.screenshot(screenshot)
            print(f"run: screenshot saved to {screenshot}; answering Cancel")
            desktop.keys("Escape")
            return process.wait_exit()

        def batch():
            lines = copy_readings(desktop)
            return batch_complete(lines), lines
        lines = wait_until(batch, 30, "the first batch of readings")
        desktop.keys("ctrl+Home")  # drop the selection the copy left
        print("run: the readings box shows:\n" + "\n".join(lines or []))
        desktop.screenshot(screenshot)
        print(f"run: screenshot saved to {screenshot}")
        desktop.close(MAIN)
        return process.wait_exit()
    finally:
        process.kill()


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    program, workdir, screenshot = argv[1:]
    try:
        with Desktop() as desktop:
            launcher = Launcher(desktop, shlex.quote(program))
            try:
                return show(desktop, launcher, workdir, screenshot)
            finally:
                launcher.close()
    except DesktopError as e:
        print(f"run: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
