"""Denser screens: at 120, 144 and 192 DPI (wine's LogPixels in the prefix;
on Linux Qt's scale factor, or Xft.dpi as a user merges it into the running
desktop's resources) both windows keep the design's places and sizes scaled
by DPI / 96, on a screen with as many more pixels; the labels stay apart and
the readings read as at 96 DPI. At 192 DPI also on each other window
manager the build names, which read a scaled window's size hints each their
own way."""

import unittest
from pathlib import Path

from case import ProgramCase, on_chosen_window_managers
from screens import CAPTION_PLACE, CLIENT_AREAS, COUNT_PLACE, EMPTY_FRAME, HEADER, MAIN, framed

# The labels of the main window in design pixels: the caption's left, the
# count's left, and the top and height of both.
CAPTION_LEFT, LABEL_TOP, _, LABEL_HEIGHT = CAPTION_PLACE
COUNT_LEFT = COUNT_PLACE[0]
INK = 128  # darker than this is text on the window's face


def at_dpi(design, dpi):
    return (design * dpi + 48) // 96


def read_ppm(path):
    """(width, height, pixels) of a binary PPM file; pixels as RGB bytes, the
    high byte of each sample of a 16-bit file."""
    data = Path(path).read_bytes()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] not in (b"255", b"65535"):
        raise ValueError(f"{path} is no binary PPM of 8 or 16 bits")
    width, height = int(fields[1]), int(fields[2])
    step = 1 if fields[3] == b"255" else 2
    return width, height, data[at + 1:at + 1 + 3 * step * width * height:step]


def inked_columns(image, top, bottom):
    """The columns with text in rows top to bottom (exclusive) of the image."""
    width, _, pixels = image
    columns = set()
    for y in range(top, bottom):
        row = pixels[3 * width * y:3 * width * (y + 1)]
        for x in range(width):
            if sum(row[3 * x:3 * x + 3]) < 3 * INK:
                columns.add(x)
    return columns


class ScaledScreen(ProgramCase):
    dpi = 96

    def test_windows_are_the_design_scaled_labels_apart_readings_as_usual(self):
        self.write_data(b"a\nb\n")
        process = self.start_with_windows()
        # Less than a pixel from the design times the scale: each place and
        # size exact where the scale is whole, edges or sizes rounded elsewhere.
        for title, area in CLIENT_AREAS.items():
            shown = self.desktop.geometry(self.desktop.windows(title, process)[0])
            for actual, design in zip(shown, area):
                self.assertLess(abs(actual - design * self.dpi / 96), 1,
                                f"{title} at {self.dpi} DPI: {shown}, design {area}")

        # The count is drawn where it begins, and the caption ends before it.
        folder = self.make_dir()
        self.desktop.screenshot(folder / "main.ppm", self.desktop.windows(MAIN, process)[0])
        top = at_dpi(LABEL_TOP, self.dpi)
        bottom = top + at_dpi(LABEL_HEIGHT, self.dpi)
        ink = inked_columns(read_ppm(folder / "main.ppm"), top, bottom)
        count_left = at_dpi(COUNT_LEFT, self.dpi)
        self.assertTrue(ink, f"no label text at {self.dpi} DPI")
        self.assertGreaterEqual(min(ink), at_dpi(CAPTION_LEFT, self.dpi))
        self.assertNotIn(count_left - 1, ink, f"the labels touch or overlap at {self.dpi} DPI")
        self.assertTrue(any(x >= count_left for x in ink), f"no count shown at {self.dpi} DPI")

        self.wait_readings(process, [EMPTY_FRAME] * 5 + [framed("b"), framed("a")] + HEADER)
        self.end_politely(process)


class At120Dpi(ScaledScreen):
    dpi = 120


class At144Dpi(ScaledScreen):
    dpi = 144


class At192Dpi(ScaledScreen):
    dpi = 192


# Window managers read the size hints of a scaled window differently; openbox
# without the focus of new windows reads them as openbox does.
globals().update(on_chosen_window_managers(At192Dpi, but=["openbox-focus-new-off"]))


class At192DpiByXftOnFluxbox(At192Dpi):
    window_manager = "fluxbox"
    dpi_by_xft = True

    def setUp(self):
        if self.launcher.under_wine:
            self.skipTest("wine takes the DPI from its prefix alone, as At192DpiOnFluxbox")
        super().setUp()


if __name__ == "__main__":
    unittest.main()
