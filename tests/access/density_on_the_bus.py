"""Where the tester's windows and controls are, as the bus says, at the desktop's
densities (Xft.dpi 96, 144 and 192): device pixels on the screen, where the X
server has the window, in each of the coordinate kinds a client may ask for; and
the control found at the centre of each control is that control; an edit's
characters, and the one under a point, likewise. Magnifiers
follow the focus, mouse review and braille routing point by these numbers.

    /usr/bin/python3 density_on_the_bus.py <pennora> <fonts.conf>
"""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bus_session import TITLE, Session, children, enter_private_session, extents, program_arguments, wait_for

enter_private_session(timeout=150)

import pyatspi

PENNORA, FONTS = program_arguments()


def x_geometry(session, title):
    """The window's place and size on the X server: (x, y, width, height)."""
    window = session.xdotool("search", "--name", "^%s$" % title).split()[0]
    said = session.xdotool("getwindowgeometry", window)
    x, y = map(int, re.search(r"Position: (-?\d+),(-?\d+)", said).groups())
    width, height = map(int, re.search(r"Geometry: (\d+)x(\d+)", said).groups())
    return (x, y, width, height)


def inside(point, box):
    return box[0] <= point[0] < box[0] + box[2] and box[1] <= point[1] < box[1] + box[3]


class ExtentsAtEveryDensity(unittest.TestCase):
    def test_extents_and_hit_testing_are_device_pixels_on_the_screen(self):
        for dpi in (96, 144, 192):
            with self.subTest(dpi=dpi):
                session = Session(PENNORA, FONTS, dpi=dpi)
                try:
                    self.check(session, dpi)
                finally:
                    session.stop()

    def check(self, session, dpi):
        dialog = session.dialog()
        shown = wait_for("the dialog mapped", lambda: x_geometry(session, TITLE))
        box = extents(dialog)
        self.assertEqual(box, shown, "dialog at %d dpi" % dpi)
        # The window is drawn at the density: about dpi/96 times its 96-dpi size.
        self.assertGreater(box[2], 480 * dpi // 96)
        controls = [c for c in children(dialog) if c.getRoleName() not in ("menu",)]
        boxes = [extents(c) for c in controls]
        for index, (control, place) in enumerate(zip(controls, boxes)):
            name = "%s %r at %d dpi" % (control.getRoleName(), control.name, dpi)
            x, y, width, height = place
            self.assertTrue(box[0] <= x and x + width <= box[0] + box[2] and box[1] <= y and
                            y + height <= box[1] + box[3], name)
            # The window's own kind counts from its corner; a child of the dialog
            # has the dialog as its parent, so the parent kind says the same.
            for kind in (pyatspi.WINDOW_COORDS, 2):  # 2: ATSPI_COORD_TYPE_PARENT
                self.assertEqual(extents(control, kind), (x - box[0], y - box[1], width, height), name)
            centre = (x + width // 2, y + height // 2)
            if width == 0 or height == 0 or any(inside(centre, other) for other in boxes[:index]):
                continue  # found first as something laid out before it
            found = dialog.queryComponent().getAccessibleAtPoint(centre[0], centre[1], pyatspi.DESKTOP_COORDS)
            self.assertIsNotNone(found, name)
            self.assertEqual((found.getRoleName(), found.name, found.getIndexInParent()),
                             (control.getRoleName(), control.name, control.getIndexInParent()), name)
            relative = dialog.queryComponent().getAccessibleAtPoint(centre[0] - box[0], centre[1] - box[1],
                                                                    pyatspi.WINDOW_COORDS)
            self.assertEqual(relative.getIndexInParent(), control.getIndexInParent(), name)
        self.check_characters(session, dpi, box)

    def check_characters(self, session, dpi, window):
        """An edit's characters side by side inside it, in device pixels, and
        the character found under each one's middle is that character."""
        title = session.control("entry", "Title")
        edit = extents(title)
        reader = title.queryText()
        count = reader.characterCount
        places = [reader.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS) for offset in range(count + 1)]
        name = "title's characters at %d dpi" % dpi
        for offset, (x, y, width, height) in enumerate(places[:count]):
            self.assertTrue(inside((x, y), edit) and inside((x + width - 1, y + height - 1), edit), (name, offset))
            self.assertEqual(places[offset + 1][0], x + width, (name, offset))  # the next begins where it ends
            self.assertGreater(height, 10 * dpi // 96, name)
            middle = (x + width // 2, y + height // 2)
            self.assertEqual(reader.getOffsetAtPoint(middle[0], middle[1], pyatspi.DESKTOP_COORDS), offset, name)
            self.assertEqual(reader.getOffsetAtPoint(middle[0] - window[0], middle[1] - window[1],
                                                     pyatspi.WINDOW_COORDS), offset, name)
        self.assertEqual(places[count][2], 0, name)  # the end: where the caret goes, no wider
        # "This" is the first four characters: one box from the first's left to the fourth's right.
        self.assertEqual(tuple(reader.getRangeExtents(0, 4, pyatspi.DESKTOP_COORDS)),
                         (places[0][0], places[0][1], places[4][0] - places[0][0], places[0][3]), name)
        self.assertEqual(reader.getOffsetAtPoint(edit[0] - 5, edit[1], pyatspi.DESKTOP_COORDS), -1, name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
