"""Orca itself on the tester: what a blind user hears. Orca receives the keys
pressed while the tester has the focus (its key echo and its own commands need
them), and reads a message box that a request from the bus opened.

    /usr/bin/python3 orca_on_the_tester.py <pennora> <fonts.conf>

Skipped, saying why, only when Orca or speech-dispatcher is not installed; with
PENNORA_REQUIRE_ORCA=1 (as CI sets) that is a failure instead.
"""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from bus_session import children, enter_private_session, module_session, program_arguments, role_of, wait_for
from orca_session import OrcaSession, skip_without_reader

skip_without_reader()

enter_private_session(timeout=200)

import pyatspi

PENNORA, FONTS = program_arguments()
SESSION = None
setUpModule, tearDownModule = module_session(globals(), lambda: OrcaSession(PENNORA, FONTS))


class OrcaOnTheTester(unittest.TestCase):
    def test_1_orca_hears_the_keys_while_the_tester_has_the_focus(self):
        SESSION.wait_for_speech("the title edit", lambda line: "Title" in line)
        mark = SESSION.mark()
        # Newer Orca drops a focus change that a later one overtook before it
        # was read, so the focus is heard arriving before it is moved back.
        SESSION.key("Tab")
        # The field's text is read with its name, as a reader does for any
        # entry it lands in.
        SESSION.wait_for_speech("the caption edit and its text",
                                lambda line: line.startswith("Caption entry This is the sample caption..."), mark)
        back = SESSION.mark()
        SESSION.key("shift+Tab", "End", "x")
        wanted = [("PRESSED", "Tab"), ("RELEASED", "Tab"), ("PRESSED", "Shift_L"), ("PRESSED", "End"),
                  ("PRESSED", "x")]
        wait_for("Orca to receive the keys",
                 lambda: all(key in SESSION.keys_since(mark) for key in wanted))
        # Heard as the keys went by: the key echo, the focus moving back, the
        # letter typed.
        SESSION.wait_for_speech("the key echo of Tab", lambda line: line.strip() == "tab", mark)
        SESSION.wait_for_speech("the title edit again", lambda line: line.startswith("Title entry"), back)
        SESSION.wait_for_speech("the letter typed", lambda line: line.strip() == "x", mark)

    def test_2_a_message_box_opened_from_the_bus_is_read(self):
        size = SESSION.control("entry", "Banner Size")
        mark = SESSION.mark()
        size.queryEditableText().setTextContents("")
        box = wait_for("the message box", lambda: next(w for w in children(SESSION.app)
                                                      if role_of(w) == "alert"))
        said = " ".join(c.name for c in children(box) if role_of(c) == "label")
        self.assertIn("2147483647", said)
        SESSION.wait_for_speech("the message box's text", lambda line: "2147483647" in line, mark)
        SESSION.key("Return")
        wait_for("the message box gone", lambda: not any(role_of(w) == "alert" for w in children(SESSION.app)))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
