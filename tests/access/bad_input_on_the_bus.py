"""What arrives from the accessibility bus is outside input: any program on the
desktop can send it. Lengths and offsets past the text, half characters, control
characters in a single line, numbers that are no numbers: each gives a clear
result, loses nothing and crashes nothing. And a request that sets off a modal
box returns at once, the bus answered while the box is up.

    /usr/bin/python3 bad_input_on_the_bus.py <pennora> <fonts.conf>
"""
import math
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bus_session import (TITLE, Session, children, enter_private_session, module_session, program_arguments, role_of,
                         text, wait_for)

enter_private_session()

import pyatspi

PENNORA, FONTS = program_arguments()
SESSION = None
setUpModule, tearDownModule = module_session(globals(), lambda: Session(PENNORA, FONTS))


class BadInputFromTheBus(unittest.TestCase):
    def dialog(self):
        return SESSION.dialog()

    def control(self, role, name, parent=None):
        return SESSION.control(role, name, parent)

    def settle(self, node, expected):
        return wait_for("the text %r" % expected, lambda: text(node) == expected)

    def assertAlive(self):
        self.assertIsNone(SESSION.pennora.poll(), SESSION.stderr_text()[-3000:])

    def test_text_calls_are_bounded_by_what_was_given(self):
        caption = self.control("entry", "Caption")
        editable = caption.queryEditableText()
        # start text, call, the text after it
        cases = [
            ("abc", lambda: editable.insertText(0, "xyz", 100000000), "xyzabc"),
            ("abc", lambda: editable.insertText(1, "xyz", 1000), "axyzbc"),
            ("abc", lambda: editable.insertText(3, "xyz", 2), "abcxy"),
            ("abc", lambda: editable.insertText(-100, "X", 1), "Xabc"),
            ("abc", lambda: editable.insertText(100000, "X", -1), "abcX"),
            # "é" is two bytes: one of them is half a character, which is not inserted
            ("abc", lambda: editable.insertText(0, "\u00e9!", 1), "abc"),
            ("abc", lambda: editable.insertText(0, "\u00e9!", 2), "\u00e9abc"),
            ("abcdef", lambda: editable.deleteText(-5, 2), "cdef"),
            ("abcdef", lambda: editable.deleteText(4, 1000000), "abcd"),
            ("abcdef", lambda: editable.deleteText(5, 2), "abf"),
            # a single line takes what typing gives it: no line breaks, no controls
            ("abc", lambda: editable.setTextContents("one\ntwo\rthree\tfour\x01\x7f!"), "onetwothreefour!"),
        ]
        for before, call, after in cases:
            with self.subTest(before=before, after=after):
                editable.setTextContents(before)
                self.settle(caption, before)
                call()
                self.settle(caption, after)
        self.assertAlive()
        reader = caption.queryText()
        for start, end in [(-10, 3), (2, 100000000), (-5, -1), (4, 2)]:
            with self.subTest(start=start, end=end):
                self.assertIsInstance(reader.getText(start, end), str)
                reader.setSelection(0, start, end)
                reader.setCaretOffset(start)
        self.assertAlive()

    def test_a_number_is_clamped_and_a_non_number_refused(self):
        size = self.control("entry", "Banner Size")
        value = size.queryValue()
        value.currentValue = 60
        self.settle(size, "60")
        for bad in (math.nan, math.inf, -math.inf):
            with self.subTest(value=bad):
                value.currentValue = bad
                time.sleep(0.2)
                self.assertEqual(text(size), "60")
        value.currentValue = -5
        self.settle(size, "0")
        value.currentValue = 1e300
        self.settle(size, str(int(value.maximumValue)))
        value.currentValue = 50
        self.settle(size, "50")
        self.assertAlive()

    def test_zz_a_request_that_opens_a_modal_box_returns_at_once(self):
        size = self.control("entry", "Banner Size")
        started = time.monotonic()
        size.queryEditableText().setTextContents("")
        self.assertLess(time.monotonic() - started, 1.0)
        # The box is up, read over the bus, while the request is long answered.
        box = wait_for("the message box", lambda: next(
            w for w in children(SESSION.app) if role_of(w) == "alert"))
        self.assertIn("2147483647", " ".join(c.name for c in children(box)))
        self.assertEqual(self.dialog().name, TITLE)
        ok = next(c for c in children(box) if role_of(c) == "push button")
        self.assertTrue(ok.queryAction().doAction(0))
        wait_for("the message box gone", lambda: not any(role_of(w) == "alert" for w in children(SESSION.app)))
        size.queryEditableText().setTextContents("50")
        self.settle(size, "50")
        self.assertAlive()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
