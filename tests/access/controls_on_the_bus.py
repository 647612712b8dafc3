"""The tester's controls as a screen reader meets them on the bus: the open
combo list followed as the keys move in it, the names and relations that tell
one control from another, ranges, the system menu and the colour dialog.

    /usr/bin/python3 controls_on_the_bus.py <pennora> <fonts.conf>
"""
import sys
import unittest

import bus  # starts this script again in a session of its own
from bus import children, extents, relations, states, wait_for, Heard

SESSION = None


def setUpModule():
    global SESSION
    SESSION = bus.Session()


def tearDownModule():
    if SESSION:
        SESSION.stop()


class ControlsOnTheBus(unittest.TestCase):
    def test_open_combo_list_is_followed_and_where_it_shows(self):
        combo = SESSION.control("combo box", "Vert. Icon Alignment")
        combo.queryComponent().grabFocus()
        wait_for("the combo box focused", lambda: "focused" in states(combo))
        entries = combo.getChildAtIndex(0)
        with Heard("object:state-changed:focused", "object:state-changed:selected") as heard:
            SESSION.key("alt+Down")
            wait_for("the chosen entry focused in the open list",
                     lambda: heard.focused("list item")[-1:] == ["Center"])
            SESSION.key("Up")
            wait_for("Up heard in the open list", lambda: heard.focused("list item")[-1:] == ["Bottom"])
            bottom, center, top = children(entries)
            self.assertTrue({"focused", "selected", "showing"} <= states(bottom))
            self.assertFalse({"focused", "selected"} & states(center))
            self.assertNotIn("focused", states(combo))
            self.assertEqual(entries.querySelection().getSelectedChild(0).name, "Bottom")
            # The list below the field, its rows one under another inside it.
            cx, cy, cw, ch = extents(combo)
            lx, ly, lw, lh = extents(entries)
            self.assertGreaterEqual(ly, cy + ch)
            self.assertEqual((lx, lw), (cx, cw))
            rows = [extents(row) for row in (bottom, center, top)]
            for i, (x, y, w, h) in enumerate(rows):
                self.assertEqual(h, 13, rows)
                self.assertEqual(y, ly + 1 + 13 * i, rows)
                self.assertTrue(lx <= x and x + w <= lx + lw, rows)
            SESSION.key("Escape")
            wait_for("the focus back on the field", lambda: "focused" in states(combo))
            self.assertEqual(extents(entries)[2:], (0, 0))
            self.assertEqual(combo.querySelection().getSelectedChild(0).name, "Center")

    def test_names_tell_the_offsets_apart_and_relations_join_labels_to_controls(self):
        dialog = SESSION.dialog()
        entries = [c.name for c in children(dialog) if c.getRoleName() == "entry"]
        self.assertEqual(entries, ["Title", "Caption", "Edge Offset X", "Caption Offset X", "Edge Offset Y",
                                   "Caption Offset Y", "Banner Size"])
        self.assertEqual(relations(SESSION.control("entry", "Caption Offset Y")),
                         {"labelled by": ["Caption Offset", "Y"]})
        self.assertEqual(relations(SESSION.control("label", "Edge Offset")),
                         {"label for": ["Edge Offset X", "Edge Offset Y"]})
        self.assertEqual(relations(SESSION.control("combo box", "Horz. Icon Alignment")),
                         {"labelled by": ["Horz. Icon Alignment"]})
        self.assertEqual(relations(SESSION.control("radio button", "Texture")),
                         {"member of": ["Flat", "Gradient", "Texture"]})
        self.assertEqual(relations(SESSION.control("push button", "OK")), {})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
