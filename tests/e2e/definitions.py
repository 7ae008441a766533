"""Places from the window definitions the program is built from (its
sources in src/app), so that the scenarios measure the windows against the
program's own figures: client areas and control places at 96 DPI, as
(left, top, width, height)."""

import re
from pathlib import Path

SOURCES = Path(__file__).resolve().parent.parent.parent / "src" / "app"
RECT = r"\{\.left = (\d+), \.top = (\d+), \.width = (\d+), \.height = (\d+)\}"


def _find(pattern, what):
    for source in sorted(SOURCES.glob("*.cpp")):
        found = re.search(pattern, source.read_text("utf-8"), re.S)
        if found:
            return tuple(int(side) for side in found.groups())
    raise LookupError(f"no {what} in the window definitions of {SOURCES}")


def client_area(window):
    """The client area the definition of the window named `window` gives."""
    # Within one definition: no other class's definition in between.
    pattern = (rf'\.name = "{re.escape(window)}",(?:(?!\.className).)*?'
               rf'"ClientRect", ui::TRect{RECT}')
    return _find(pattern, f"client area of {window}")


def place(control):
    """The place in its window's client area of the control named `control`."""
    return _find(rf'\.name = "{re.escape(control)}",\s*\.place = {RECT}', f"place of {control}")
