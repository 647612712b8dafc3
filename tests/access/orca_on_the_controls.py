"""Orca itself on the tester's controls: what a blind user hears as the focus
goes over the offsets, back out of the fill buttons and through an open list.

    /usr/bin/python3 orca_on_the_controls.py <pennora> <fonts.conf>

Skipped, saying why, only when Orca or speech-dispatcher is not installed; with
PENNORA_REQUIRE_ORCA=1 (as CI sets) that is a failure instead.
"""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from bus_session import enter_private_session, module_session, program_arguments
from orca_session import OrcaSession, skip_without_reader

skip_without_reader()

enter_private_session()

PENNORA, FONTS = program_arguments()
SESSION = None
setUpModule, tearDownModule = module_session(globals(), lambda: OrcaSession(PENNORA, FONTS))


class OrcaOnTheControls(unittest.TestCase):
    def focus(self, role, name):
        return SESSION.focus(role, name)

    def said(self, mark, what, predicate):
        try:
            SESSION.wait_for_speech(what, predicate, mark)
        except AssertionError:
            raise AssertionError("Orca did not say %s; it said %r" % (what, SESSION.speech_since(mark)))

    def test_the_offsets_are_told_apart(self):
        self.focus("entry", "Caption")
        mark = SESSION.mark()
        SESSION.key("Tab")
        self.said(mark, "the edge offset's X", lambda line: line.startswith("Edge Offset X entry"))
        mark = SESSION.mark()
        SESSION.key("Tab")
        self.said(mark, "the caption offset's X", lambda line: line.startswith("Caption Offset X entry"))

    def test_shift_tab_leaves_the_fill_buttons_backwards(self):
        self.focus("entry", "Banner Size")
        mark = SESSION.mark()
        SESSION.key("shift+Tab")
        self.said(mark, "the checked fill button", lambda line: line.startswith("Gradient"))
        mark = SESSION.mark()
        SESSION.key("shift+Tab")
        self.said(mark, "the offset before the fill buttons",
                  lambda line: line.startswith("Caption Offset Y entry"))

    def test_a_move_in_the_open_list_is_spoken(self):
        self.focus("combo box", "Vert. Icon Alignment")
        mark = SESSION.mark()
        SESSION.key("alt+Down")
        self.said(mark, "the open list's highlighted entry", lambda line: line.startswith("Center"))
        mark = SESSION.mark()
        SESSION.key("Up")
        self.said(mark, "the entry above", lambda line: line.startswith("Bottom"))
        mark = SESSION.mark()
        SESSION.key("Escape")
        self.said(mark, "the list closed on its first choice", lambda line: "Center" in line)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
