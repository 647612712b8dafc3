"""An edit's offsets on the bus under UTF-8 as the program's code page: the
caret, the selection, the text and its count, and the caret's events all count
characters, where the edit counts bytes.

    /usr/bin/python3 code_page_on_the_bus.py <pennora> <fonts.conf>
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bus_session import Session, enter_private_session, module_session, program_arguments, states, text, wait_for

enter_private_session()

import pyatspi

PENNORA, FONTS = program_arguments()
# Two, three and four bytes a character beside one-byte ones.
MIXED = "\u03a9\u03bc\u03ad\u03b3\u03b1 \u6f22\u5b57 \U0001f600 ok"
SESSION = None


def utf8_session():
    os.environ["PENNORA_CODE_PAGE"] = "65001"
    return Session(PENNORA, FONTS)


setUpModule, tearDownModule = module_session(globals(), utf8_session)


class OffsetsInCharacters(unittest.TestCase):
    def title(self):
        return SESSION.control("entry", "Title")

    def test_readers_get_the_character_word_sentence_and_line_around_an_offset(self):
        title = self.title()
        # Two words, a sentence mark, then a sentence of two words.
        sample = "\u03a9\u03bc\u03ad\u03b3\u03b1 \u6f22\u5b57. Next one"
        title.queryEditableText().setTextContents(sample)
        wait_for("the sample title", lambda: text(title) == sample)
        reader = title.queryText()
        B = pyatspi
        cases = [  # offset, boundary, then (text, start, end) before, at and after it
            (6, B.TEXT_BOUNDARY_CHAR, (5, 6), (6, 7), (7, 8)),
            (7, B.TEXT_BOUNDARY_WORD_START, (0, 6), (6, 10), (10, 15)),
            (9, B.TEXT_BOUNDARY_WORD_END, (5, 8), (8, 14), (14, 18)),
            (12, B.TEXT_BOUNDARY_SENTENCE_START, (0, 10), (10, 18), (18, 18)),
            (3, B.TEXT_BOUNDARY_SENTENCE_END, (0, 0), (0, 9), (9, 18)),
            # At the very end, where the caret of a field tabbed into sits.
            (18, B.TEXT_BOUNDARY_LINE_START, (0, 0), (0, 18), (18, 18)),
            (0, B.TEXT_BOUNDARY_LINE_END, (0, 0), (0, 18), (18, 18)),
        ]
        for offset, boundary, before, at, after in cases:
            asked = {"before": reader.getTextBeforeOffset(offset, boundary),
                     "at": reader.getTextAtOffset(offset, boundary),
                     "after": reader.getTextAfterOffset(offset, boundary)}
            wanted = {name: (sample[start:end], start, end)
                      for name, (start, end) in (("before", before), ("at", at), ("after", after))}
            self.assertEqual({name: tuple(got) for name, got in asked.items()}, wanted, (offset, boundary))
        # One run of attributes over the whole text: a reader takes its ends as
        # the pieces it speaks.
        attributes, start, end = reader.getAttributeRun(12)
        self.assertEqual((start, end), (0, len(sample)))
        told = dict(attribute.split(":", 1) for attribute in attributes)
        self.assertEqual((told["editable"], told["style"]), ("true", "normal"))
        self.assertTrue(told["family-name"] and int(told["size"]) > 0, told)

    def test_caret_text_and_count_agree(self):
        title = self.title()
        title.queryEditableText().setTextContents(MIXED)
        wait_for("the mixed title", lambda: text(title) == MIXED)
        title.queryComponent().grabFocus()
        wait_for("the title edit focused", lambda: "focused" in states(title))
        reader = title.queryText()
        self.assertEqual(reader.characterCount, len(MIXED))
        self.assertEqual(reader.getText(0, -1), MIXED)
        self.assertEqual(reader.getText(6, 8), "\u6f22\u5b57")
        self.assertEqual(chr(reader.getCharacterAtOffset(9)), "\U0001f600")

        heard = []

        def on_caret(event):
            if event.source.name == "Title":
                heard.append(event.detail1)

        pyatspi.Registry.registerEventListener(on_caret, "object:text-caret-moved")
        try:
            # Keys move the edit's own caret, by whole characters.
            SESSION.key("End")
            wait_for("the caret at the end", lambda: reader.caretOffset == len(MIXED))
            SESSION.key("Left", "Left", "Left", "Left")
            wait_for("the caret before the face", lambda: reader.caretOffset == 9)
            wait_for("the caret's event", lambda: heard[-1:] == [9])
            SESSION.key("shift+Left", "shift+Left", "shift+Left")
            wait_for("three characters selected", lambda: reader.getSelection(0) == (6, 9))
            self.assertEqual(reader.caretOffset, 6)
            self.assertEqual(reader.getText(*reader.getSelection(0)), "\u6f22\u5b57 ")
        finally:
            pyatspi.Registry.deregisterEventListener(on_caret, "object:text-caret-moved")

        # And a client's offsets land where it means.
        reader.setCaretOffset(2)
        SESSION.key("x")
        wait_for("x after two characters", lambda: text(title) == MIXED[:2] + "x" + MIXED[2:])
        # The length a client gives counts bytes of its UTF-8.
        title.queryEditableText().insertText(8, "\u8a9e", 3)
        wait_for("an ideograph inserted between two others",
                 lambda: text(title) == MIXED[:2] + "x" + MIXED[2:7] + "\u8a9e" + MIXED[7:])
        self.assertIsNone(SESSION.pennora.poll(), SESSION.stderr_text()[-3000:])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
