"""The tester read through the desktop's accessibility bus, as a screen reader
reads it: a private session bus and accessibility bus, a private Xvfb, the real
pennora on it, and pyatspi asking. Run under dbus-run-session:

    dbus-run-session -- /usr/bin/python3 tester_on_the_bus.py <pennora> <fonts.conf>

Every wait is bounded; a failure says what it waited for. PENNORA_SHOW_STDERR=1
shows what pennora writes (a sanitizer's report, say), which is hidden otherwise.
"""
import os
import subprocess
import sys
import time
import unittest

import pyatspi
from gi.repository import GLib

PENNORA = sys.argv[1] if len(sys.argv) > 1 else "pennora"
FONTS = sys.argv[2] if len(sys.argv) > 2 else ""
TITLE = "TQPennoraWnd Tester"


def pump(seconds=0.0):
    """Runs the bus's events for a while (they reach listeners only so)."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_for(what, predicate, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump()
        try:
            value = predicate()
        except Exception:  # the object may be gone or not there yet
            value = None
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def text(node):
    return node.queryText().getText(0, -1)


class Session:
    """Xvfb, the accessibility bus and pennora, started once for all tests."""

    def __init__(self):
        self.processes = []
        read, write = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.processes.append(subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        environment = dict(os.environ, DISPLAY=self.display)
        if FONTS:
            environment["FONTCONFIG_FILE"] = FONTS
        self.pennora = subprocess.Popen([PENNORA], env=environment, stderr=None if os.environ.get("PENNORA_SHOW_STDERR") else subprocess.DEVNULL)
        self.processes.append(self.pennora)
        self.app = wait_for("pennora on the bus", self.find_application, timeout=20)

    def find_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.name == "pennora":
                return app
        return None

    def window(self, title):
        for window in children(self.app):
            if window.name == title:
                return window
        return None

    def key(self, name):
        subprocess.run(["xdotool", "key", name], env=dict(os.environ, DISPLAY=self.display), check=True,
                       timeout=10)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()


SESSION = None


def setUpModule():
    global SESSION
    SESSION = Session()


def tearDownModule():
    if SESSION:
        SESSION.stop()


class TesterOnTheBus(unittest.TestCase):
    def dialog(self):
        return wait_for("the tester's dialog", lambda: SESSION.window(TITLE))

    def control(self, role, name):
        for child in children(self.dialog()):
            if child.getRoleName() == role and child.name == name:
                return child
        raise AssertionError("no %s named %r" % (role, name))

    def banner(self):
        return next(c for c in children(self.dialog()) if c.getRoleName() == "landmark")

    def test_1_tree_holds_the_template_with_roles_names_and_states(self):
        dialog = self.dialog()
        self.assertEqual(dialog.getRoleName(), "dialog")
        self.assertIn("active", states(dialog))
        controls = [c for c in children(dialog) if c.getRoleName() not in ("landmark", "menu")]
        self.assertEqual(len(controls), 38, [(c.getRoleName(), c.name) for c in controls])
        roles = [c.getRoleName() for c in controls]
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

    def test_3_tab_announces_focus_in_the_tab_order(self):
        heard = []

        def on_focus(event):
            if event.detail1 == 1:
                heard.append((event.source.getRoleName(), event.source.name))

        self.control("entry", "Title").queryComponent().grabFocus()
        wait_for("the title edit focused", lambda: "focused" in states(self.control("entry", "Title")))
        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        try:
            pump(0.3)
            for _ in range(7):
                SESSION.key("Tab")
            expected = [("entry", "Caption"), ("entry", "X"), ("entry", "X"), ("entry", "Y"), ("entry", "Y"),
                        ("radio button", "Gradient"), ("entry", "Banner Size")]
            wait_for("seven focus events", lambda: len(heard) >= 7)
            self.assertEqual(heard[:7], expected)
        finally:
            pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")

    def test_4_about_box_opens_from_the_system_menu(self):
        menu = next(c for c in children(self.dialog()) if c.getRoleName() == "menu")
        about = next(i for i in children(menu) if i.name == "About Pennora...")
        self.assertTrue(about.queryAction().doAction(0))
        box = wait_for("the About box", lambda: SESSION.window("About Pennora"))
        self.assertEqual(box.getRoleName(), "dialog")
        names = {(c.getRoleName(), c.name) for c in children(box)}
        self.assertTrue({("label", "Pennora Version 1.0"), ("label", "Copyright (C) 2026"),
                         ("push button", "OK")} <= names, names)
        wait_for("the About box active", lambda: "active" in states(box))
        ok = next(c for c in children(box) if c.name == "OK")
        self.assertTrue(ok.queryAction().doAction(0))
        wait_for("the About box closed", lambda: SESSION.window("About Pennora") is None)

    def test_5_cancel_through_the_bus_ends_the_program(self):
        self.assertTrue(self.control("push button", "Cancel").queryAction().doAction(0))
        self.assertEqual(SESSION.pennora.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
