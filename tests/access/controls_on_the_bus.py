"""The tester's controls as a screen reader meets them on the bus: the open
combo list followed as the keys move in it, the names and relations that tell
one control from another, ranges, the system menu and the colour dialog.

    /usr/bin/python3 controls_on_the_bus.py <pennora> <fonts.conf>
"""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from bus_session import (Session, children, enter_private_session, extents, module_session, program_arguments, role_of,
                         states, wait_for)

enter_private_session()

import pyatspi

PENNORA, FONTS = program_arguments()


def relations(node):
    """{relation name: [target names]} of a node."""
    found = {}
    for relation in node.getRelationSet():
        name = pyatspi.relationToString(relation.getRelationType())
        found[name] = [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return found


class Heard:
    """The events of some kinds while a block runs: (kind, role, name, detail1)."""

    def __init__(self, *kinds):
        self.kinds = kinds
        self.events = []

    def __enter__(self):
        for kind in self.kinds:
            pyatspi.Registry.registerEventListener(self.on_event, kind)
        return self

    def __exit__(self, *exception):
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(self.on_event, kind)

    def on_event(self, event):
        try:
            self.events.append((str(event.type), role_of(event.source), event.source.name, event.detail1))
        except Exception:  # a source gone by now tells nothing
            pass

    def focused(self, role=None):
        """The names that gained the focus, in order."""
        return [name for kind, r, name, detail in self.events
                if kind.endswith("focused") and detail == 1 and (role is None or r == role)]


SESSION = None
setUpModule, tearDownModule = module_session(globals(), lambda: Session(PENNORA, FONTS))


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

    def test_shift_tab_enters_the_fill_buttons_at_the_checked_one_and_leaves_them(self):
        size = SESSION.control("entry", "Banner Size")
        size.queryComponent().grabFocus()
        wait_for("the size edit focused", lambda: "focused" in states(size))
        with Heard("object:state-changed:focused") as heard:
            SESSION.key("shift+Tab")
            wait_for("the checked fill button", lambda: heard.focused()[-1:] == ["Gradient"])
            SESSION.key("shift+Tab")
            wait_for("the offset before the group", lambda: heard.focused()[-1:] == ["Caption Offset Y"])

    def test_names_tell_the_offsets_apart_and_relations_join_labels_to_controls(self):
        dialog = SESSION.dialog()
        entries = [c.name for c in children(dialog) if role_of(c) == "entry"]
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

    def test_the_open_system_menu_has_its_extents_and_separators_do_nothing(self):
        menu = next(c for c in children(SESSION.dialog()) if role_of(c) == "menu")
        items = children(menu)
        self.assertEqual(extents(menu)[2:], (0, 0), "a closed menu is not on the screen")
        SESSION.control("entry", "Title").queryComponent().grabFocus()
        with Heard("object:state-changed:focused") as heard:
            SESSION.key("alt+space")
            wait_for("the first item highlighted", lambda: heard.focused("menu item")[-1:] == ["Move"])
            mx, my, mw, mh = extents(menu)
            self.assertTrue(mw > 0 and mh > 0)
            bottom = my
            for item in items:
                x, y, w, h = extents(item)
                self.assertTrue(mx <= x and x + w <= mx + mw and bottom <= y and y + h <= my + mh,
                                (item.name, (x, y, w, h), (mx, my, mw, mh)))
                bottom = y + h
            SESSION.key("Escape")
            wait_for("the menu closed", lambda: "showing" not in states(menu))
        lines = [i for i in items if role_of(i) == "separator"]
        self.assertEqual(len(lines), 2)
        for line in lines:
            self.assertNotIn("selectable", states(line))
            self.assertEqual(line.queryAction().nActions, 0)
        self.assertIn("selectable", states(items[0]))
        self.assertEqual(items[0].queryAction().nActions, 1)

    def test_number_edits_report_the_numbers_they_take(self):
        for name in ("Banner Size", "Edge Offset X", "Caption Offset Y"):
            value = SESSION.control("entry", name).queryValue()
            self.assertEqual((value.minimumValue, value.maximumValue), (0, 2147483647), name)

    def test_the_colour_dialog_has_its_swatches_and_ranges(self):
        self.assertTrue(SESSION.control("label", "Colour 1").queryAction().doAction(0))
        box = wait_for("the colour dialog", lambda: SESSION.window("Color"))
        try:
            wait_for("the colour dialog active", lambda: "active" in states(box))
            basic = SESSION.control("panel", "Basic colors", box)
            custom = SESSION.control("panel", "Custom colors", box)
            swatches = children(basic)
            self.assertEqual(len(swatches), 48)
            self.assertEqual(swatches[0].name, "red 255 green 128 blue 128")
            self.assertEqual(role_of(swatches[0]), "radio button")
            self.assertEqual([c.name for c in children(custom)],
                             ["custom colour %d" % n for n in range(1, 17)])
            bx, by, bw, bh = extents(basic)
            for swatch in swatches:
                x, y, w, h = extents(swatch)
                self.assertTrue(bx <= x and x + w <= bx + bw and by <= y and y + h <= by + bh and w > 0)
            ranges = {c.name: (c.queryValue().minimumValue, c.queryValue().maximumValue)
                      for c in children(box) if role_of(c) == "entry"}
            self.assertEqual(ranges, {"Hue": (0, 239), "Sat": (0, 240), "Lum": (0, 240), "Red": (0, 255),
                                      "Green": (0, 255), "Blue": (0, 255)})
            with Heard("object:state-changed:focused") as heard:
                self.assertTrue(swatches[0].queryAction().doAction(0))
                wait_for("the clicked swatch focused",
                         lambda: heard.focused("radio button")[-1:] == ["red 255 green 128 blue 128"])
                SESSION.key("Right")
                wait_for("the next swatch heard",
                         lambda: heard.focused("radio button")[-1:] == ["red 255 green 255 blue 128"])
                SESSION.key("Down")
                wait_for("the swatch below heard",
                         lambda: heard.focused("radio button")[-1:] == ["red 255 green 255 blue 0"])
            self.assertTrue({"focused", "checked", "selected"} <= states(swatches[9]))
            self.assertNotIn("focused", states(basic))
        finally:
            SESSION.key("Escape")
            wait_for("the colour dialog closed", lambda: SESSION.window("Color") is None)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
