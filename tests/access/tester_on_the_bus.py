"""The tester read through the desktop's accessibility bus, as a screen reader
reads it: a private session bus and accessibility bus, a private Xvfb, the real
pennora on it, and pyatspi asking.

    /usr/bin/python3 tester_on_the_bus.py <pennora> <fonts.conf>

starts itself again under dbus-run-session, with a runtime folder of its own:
the accessibility bus puts its socket there, and two sessions sharing one would
take each other's bus.

Every wait is bounded; a failure says what it waited for. PENNORA_SHOW_STDERR=1
shows what pennora writes (a sanitizer's report, say), which is hidden otherwise.
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bus_session import (TITLE, Session, children, enter_private_session, extents, module_session,
                         program_arguments, pump, role_of, states, text, wait_for)

enter_private_session()

import pyatspi

PENNORA, FONTS = program_arguments()
SESSION = None
setUpModule, tearDownModule = module_session(globals(), lambda: Session(PENNORA, FONTS))


class TesterOnTheBus(unittest.TestCase):
    def dialog(self):
        return SESSION.dialog()

    def control(self, role, name):
        return SESSION.control(role, name)

    def banner(self):
        return next(c for c in children(self.dialog()) if role_of(c) == "landmark")

    def test_1_tree_holds_the_template_with_roles_names_and_states(self):
        dialog = self.dialog()
        self.assertEqual(role_of(dialog), "dialog")
        self.assertEqual(children(SESSION.app)[dialog.getIndexInParent()].name, TITLE)
        self.assertIn("active", states(dialog))
        controls = [c for c in children(dialog) if role_of(c) not in ("landmark", "menu")]
        self.assertEqual(len(controls), 38, [(role_of(c), c.name) for c in controls])
        self.assertEqual([c.getIndexInParent() for c in children(dialog)], list(range(dialog.childCount)))
        roles = [role_of(c) for c in controls]
        for role, count in [("entry", 7), ("radio button", 3), ("push button", 6), ("combo box", 2),
                            ("separator", 6), ("panel", 1), ("label", 13)]:
            self.assertEqual(roles.count(role), count, role)
        cases = [
            # role, name, states it has, states it has not
            ("entry", "Title", {"editable", "focusable", "enabled", "showing"}, set()),
            ("entry", "Banner Size", {"editable", "single line"}, {"focused"}),
            ("push button", "OK", {"is default", "focusable", "enabled"}, set()),
            ("push button", "Cancel", {"focusable"}, {"is default"}),
            ("radio button", "Gradient", {"checked", "checkable"}, set()),
            ("radio button", "Flat", {"checkable"}, {"checked"}),
            ("panel", "Position Setting", {"showing"}, {"focusable"}),
            ("combo box", "Horz. Icon Alignment", {"expandable", "focusable"}, {"expanded"}),
            ("label", "Edge Offset", {"showing"}, {"focusable"}),
        ]
        for role, name, present, absent in cases:
            with self.subTest(name=name):
                found = states(self.control(role, name))
                self.assertTrue(present <= found, (present, found))
                self.assertFalse(absent & found, (absent, found))
        self.assertEqual(text(self.control("entry", "Title")), "This is the sample title")
        combo = self.control("combo box", "Vert. Icon Alignment")
        items = children(combo.getChildAtIndex(0))
        self.assertEqual([i.name for i in items], ["Bottom", "Center", "Top"])
        self.assertEqual(combo.querySelection().getSelectedChild(0).name, "Center")
        # The banner: decoration named by its title, described by its caption.
        banner = self.banner()
        self.assertEqual(banner.name, "This is the sample title")
        self.assertEqual(banner.description, text(self.control("entry", "Caption")))
        self.assertEqual(dict(a.split(":", 1) for a in banner.getAttributes()).get("xml-roles"), "banner")
        # Screen coordinates: the controls lie within the dialog.
        dx, dy, dw, dh = extents(dialog)
        for child in controls:
            x, y, w, h = extents(child)
            self.assertTrue(dx <= x and x + w <= dx + dw and dy <= y and y + h <= dy + dh, child.name)

    def test_2_pressing_and_typing_through_the_bus_act_as_the_user_does(self):
        banner = self.banner()
        before = extents(banner)
        self.assertGreater(before[3], before[2], "the banner starts on the left edge")
        up = self.control("push button", "^")
        self.assertEqual(up.queryAction().getName(0), "click")
        self.assertTrue(up.queryAction().doAction(0))
        after = wait_for("the banner along the top", lambda: (lambda e: e if e[2] > e[3] else None)(extents(banner)))
        # Both strips start at the corner of the dialog's client area.
        self.assertEqual(after[:2], before[:2])
        caption = self.control("entry", "Caption")
        caption.queryEditableText().setTextContents("Read aloud")
        wait_for("the banner's new description", lambda: banner.description == "Read aloud")
        self.assertEqual(text(caption), "Read aloud")
        caption.queryEditableText().insertText(4, " it", 3)
        wait_for("the inserted text", lambda: banner.description == "Read it aloud")
        # The banner is named by its title, heard once as it changes.
        renamed = []
        listener = lambda event: renamed.append(event.source.name) if role_of(event.source) == "landmark" else None
        pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-name")
        try:
            self.control("entry", "Title").queryEditableText().setTextContents("Renamed")
            wait_for("the banner renamed", lambda: banner.name == "Renamed" and renamed)
            pump(0.3)
            self.assertEqual(renamed, ["Renamed"])
        finally:
            pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-name")
        # A digits-only edit holds a number, set as typing it would be.
        size = self.control("entry", "Banner Size").queryValue()
        self.assertEqual(size.currentValue, 50)
        self.assertGreaterEqual(size.maximumValue, 999)
        size.currentValue = 64
        wait_for("the banner 64 pixels thick", lambda: extents(banner)[3] == 64)

    def test_3_tab_announces_focus_in_the_tab_order(self):
        heard = []

        def on_focus(event):
            if event.detail1 == 1:
                heard.append((role_of(event.source), event.source.name))

        self.control("entry", "Title").queryComponent().grabFocus()
        wait_for("the title edit focused", lambda: "focused" in states(self.control("entry", "Title")))
        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        try:
            pump(0.3)
            for _ in range(7):
                SESSION.key("Tab")
            expected = [("entry", "Caption"), ("entry", "Edge Offset X"), ("entry", "Caption Offset X"),
                        ("entry", "Edge Offset Y"), ("entry", "Caption Offset Y"),
                        ("radio button", "Gradient"), ("entry", "Banner Size")]
            # The title edit's own focus event may come late, on a busy machine.
            moves = lambda: [h for h in heard if h != ("entry", "Title")]
            wait_for("seven focus events", lambda: len(moves()) >= 7)
            self.assertEqual(moves()[:7], expected)
        finally:
            pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")

    def test_3b_a_radio_button_checked_is_heard(self):
        heard = []

        def on_checked(event):
            heard.append((event.source.name, event.detail1))

        roles = []
        on_role = lambda event: roles.append(event.source.name)
        pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")
        pyatspi.Registry.registerEventListener(on_role, "object:property-change:accessible-role")
        try:
            self.assertTrue(self.control("radio button", "Flat").queryAction().doAction(0))
            wait_for("the check moving", lambda: {("Flat", 1), ("Gradient", 0)} <= set(heard))
            self.assertIn("checked", states(self.control("radio button", "Flat")))
            pump(0.3)
            # A state changed; no role did.
            self.assertEqual(roles, [])
        finally:
            pyatspi.Registry.deregisterEventListener(on_checked, "object:state-changed:checked")
            pyatspi.Registry.deregisterEventListener(on_role, "object:property-change:accessible-role")

    def test_3c_the_system_menu_is_followed_from_the_keyboard(self):
        heard = []

        def on_focus(event):
            if event.detail1 == 1 and role_of(event.source) == "menu item":
                heard.append(event.source.name)

        menu = next(c for c in children(self.dialog()) if role_of(c) == "menu")
        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        try:
            SESSION.key("alt+space")
            wait_for("the first item highlighted", lambda: heard[-1:] == ["Move"])
            self.assertIn("showing", states(menu))
            SESSION.key("Down")
            wait_for("the next item highlighted", lambda: heard[-1:] == ["Close"])
            SESSION.key("Escape")
            wait_for("the menu closed", lambda: "showing" not in states(menu))
        finally:
            pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")

    def test_3d_the_caret_is_followed_in_an_edit(self):
        heard = []

        def on_caret(event):
            heard.append((event.source.name, event.detail1))

        title = self.control("entry", "Title")
        title.queryComponent().grabFocus()
        wait_for("the title edit focused", lambda: "focused" in states(title))
        pyatspi.Registry.registerEventListener(on_caret, "object:text-caret-moved")
        try:
            SESSION.key("Home")
            SESSION.key("Right")
            wait_for("the caret after the first character", lambda: heard[-1:] == [("Title", 1)])
            self.assertEqual(title.queryText().caretOffset, 1)
        finally:
            pyatspi.Registry.deregisterEventListener(on_caret, "object:text-caret-moved")

    def test_3e_moving_over_push_buttons_tells_only_states_the_client_knows(self):
        heard = []

        def on_state(event):
            heard.append(str(event.type))

        self.control("push button", "OK").queryComponent().grabFocus()
        wait_for("OK focused", lambda: "focused" in states(self.control("push button", "OK")))
        # The client library writes what it rejects to standard error.
        with tempfile.TemporaryFile() as caught:
            saved = os.dup(2)
            os.dup2(caught.fileno(), 2)
            pyatspi.Registry.registerEventListener(on_state, "object:state-changed")
            try:
                SESSION.key("Tab", "shift+Tab", "Tab", "shift+Tab")
                wait_for("the focus moving four times",
                         lambda: heard.count("object:state-changed:focused") >= 8)
                pump(0.3)
            finally:
                pyatspi.Registry.deregisterEventListener(on_state, "object:state-changed")
                os.dup2(saved, 2)
                os.close(saved)
            caught.seek(0)
            rejected = caught.read().decode("utf-8", "replace")
        self.assertNotIn("unknown state", rejected)

    def test_3f_a_selection_by_keys_or_mouse_is_heard_with_the_true_caret(self):
        heard = []

        def on_event(event):
            if event.source.name == "Title":
                heard.append((str(event.type), event.detail1))

        title = self.control("entry", "Title")
        title.queryEditableText().setTextContents("This is the sample title")
        wait_for("the title's text", lambda: text(title) == "This is the sample title")
        title.queryComponent().grabFocus()
        wait_for("the title edit focused", lambda: "focused" in states(title))
        reader = title.queryText()
        kinds = ["object:text-selection-changed", "object:text-caret-moved"]
        for kind in kinds:
            pyatspi.Registry.registerEventListener(on_event, kind)
        try:
            SESSION.key("End")
            wait_for("the caret at the end", lambda: reader.caretOffset == 24)
            pump(0.2)
            self.assertNotIn("object:text-selection-changed", [k for k, _ in heard], "no selection yet")
            del heard[:]
            # Selected backwards: the caret stays where it went, at the start.
            SESSION.key("shift+Home")
            wait_for("the selection heard", lambda: "object:text-selection-changed" in [k for k, _ in heard])
            self.assertEqual(reader.caretOffset, 0)
            self.assertEqual(reader.getNSelections(), 1)
            self.assertEqual(reader.getSelection(0), (0, 24))
            self.assertIn(("object:text-caret-moved", 0), heard)
            del heard[:]
            SESSION.key("Right")
            wait_for("the selection gone", lambda: "object:text-selection-changed" in [k for k, _ in heard])
            self.assertEqual(reader.getNSelections(), 0)
            del heard[:]
            # A drag with the mouse over the first few characters.
            x, y, width, height = extents(title)
            SESSION.xdotool("mousemove", str(x + 4), str(y + height // 2), "mousedown", "1",
                            "mousemove", str(x + width // 3), str(y + height // 2), "mouseup", "1")
            wait_for("the dragged selection", lambda: "object:text-selection-changed" in [k for k, _ in heard])
            start, end = reader.getSelection(0)
            self.assertEqual(start, 0)
            self.assertGreater(end, 2)
            self.assertEqual(reader.caretOffset, end)
        finally:
            for kind in kinds:
                pyatspi.Registry.deregisterEventListener(on_event, kind)

    def test_4_about_box_opens_from_the_system_menu(self):
        heard = []

        def on_window(event):
            # A closed window is gone from the bus: its event names it instead.
            name = event.any_data if isinstance(event.any_data, str) and event.any_data else None
            if name is None:
                try:
                    name = event.source.name
                except Exception:
                    name = None
            heard.append((str(event.type), name))

        kinds = ["window:create", "window:activate", "window:destroy"]
        for kind in kinds:
            pyatspi.Registry.registerEventListener(on_window, kind)
        try:
            self.open_and_close_the_about_box()
            wait_for("the About box's window events",
                     lambda: all(any(k.endswith(w) and name == "About Pennora" for k, name in heard)
                                 for w in ("create", "activate", "destroy")))
            wait_for("the tester active again", lambda: any(k.endswith("activate") and name == TITLE
                                                            for k, name in heard))
            # Created before activated, as the desktop's toolkits say it; and the
            # tester, there all along, is not created again.
            about = [k.split(":")[-1] for k, name in heard if name == "About Pennora"]
            self.assertLess(about.index("create"), about.index("activate"), about)
            self.assertNotIn(("window:create", TITLE), heard)
        finally:
            for kind in kinds:
                pyatspi.Registry.deregisterEventListener(on_window, kind)

    def open_and_close_the_about_box(self):
        menu = next(c for c in children(self.dialog()) if role_of(c) == "menu")
        about = next(i for i in children(menu) if i.name == "About Pennora...")
        self.assertTrue(about.queryAction().doAction(0))
        box = wait_for("the About box", lambda: SESSION.window("About Pennora"))
        self.assertEqual(role_of(box), "dialog")
        names = {(role_of(c), c.name) for c in children(box)}
        self.assertTrue({("label", "Copyright (C) 2026"), ("push button", "OK")} <= names, names)
        self.assertTrue(any(role == "label" and name.startswith("Pennora Version ")
                            for role, name in names), names)
        wait_for("the About box active", lambda: "active" in states(box))
        ok = next(c for c in children(box) if c.name == "OK")
        self.assertTrue(ok.queryAction().doAction(0))
        wait_for("the About box closed", lambda: SESSION.window("About Pennora") is None)

    def test_5_cancel_through_the_bus_ends_the_program(self):
        self.assertTrue(self.control("push button", "Cancel").queryAction().doAction(0))
        code = SESSION.pennora.wait(timeout=30)
        log = SESSION.stderr_text()
        # The end of the program is where the bridge's teardown once went wrong:
        # a GLib critical, or a crash after it.
        self.assertNotIn("CRITICAL", log)
        self.assertEqual(code, 0, log[-2000:])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
