"""What the program's windows show, and how a user reads it off the screen:
the readings box and the error box are both read by copying them."""

import re

from definitions import client_area, place

MAIN = "KVR507f1"
READINGS = "KVR507ReadingsF1"
DATA_FILE = "KVR507datafile.txt"
HEADER = ["---", "reading of the data.", "This memo lets us see the"]
ERROR_LINE = 'Function "udrReadLineOfData"encountered problem'
EMPTY_FRAME = ">><<"
BATCH_SIZE = 7

# Client areas, as the window definitions give them at 96 DPI: left, top,
# width, height.
CLIENT_AREAS = {title: client_area(title) for title in (MAIN, READINGS)}
# The places of the main window's caption and count, and of the readings box.
CAPTION_PLACE = place("laTxtCycles")
COUNT_PLACE = place("laCyclesCount")
MEMO_PLACE = place("meTmpDisplayFileRead")

# Points in client coordinates: the middle of the readings text box, and on
# the empty part of the main window.
MEMO_POINT = (MEMO_PLACE[0] + MEMO_PLACE[2] // 2, MEMO_PLACE[1] + MEMO_PLACE[3] // 2)
MAIN_POINT = (12, 12)


def framed(line):
    return ">>" + line + "<<"


def copy_readings(desktop, owner):
    """The lines of the readings box of `owner`'s window, top to bottom, as
    copied by a user; None while the readings window is not visible. The
    click moves the program's focus to the readings window."""
    box = desktop.windows(READINGS, owner)
    if not box:
        return None
    desktop.click(box[0], *MEMO_POINT)
    desktop.keys("ctrl+Home", "shift+ctrl+End", "ctrl+c")
    # "\n" alone: the other characters splitlines() takes for line ends
    # (\x0b, \x0c, \x1c to \x1e, \x85, U+2028, U+2029) are text of a line.
    text = desktop.clipboard()
    return text.split("\n") if text else []


def batch_complete(lines):
    """Whether the box holds the header and a full batch of readings above it."""
    return bool(lines) and len(lines) >= len(HEADER) + BATCH_SIZE and lines[-3:] == HEADER


def copy_box(desktop, box):
    """(caption, text lines, buttons) of a message box copied with Ctrl+C, or
    None when the clipboard does not hold one."""
    desktop.activate(box)
    desktop.keys("ctrl+c")
    return parse_box_copy(desktop.clipboard())


def parse_box_copy(text):
    """(caption, text lines, buttons) of a message box copied in the system's
    format: dashed rules around the caption, the text and the buttons; CR, LF
    and CR LF all end a line. None when the text is not one."""
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    sections, current = [], None
    for line in lines:
        if re.fullmatch(r"\s*-{5,}\s*", line):
            if current is not None:
                sections.append(current)
            current = []
        elif current is not None:
            current.append(line.rstrip())
    if len(sections) < 3:
        return None
    body = sections[1]
    while body and not body[-1]:
        body.pop()
    return "\n".join(sections[0]).strip(), body, " ".join(sections[2]).strip()
