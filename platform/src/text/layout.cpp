/*
 * Turns a text into measured lines in stages. It is split into paragraphs, each loses its '&'
 * prefixes, and the rest gets one advance per byte. A paragraph too wide for the space is cut at
 * spaces or beside wide characters, and the ellipsis comes last, on finished lines. Offsets count
 * bytes of the text without its prefixes, so text, advances and underline must change together.
 */
#include "text/layout.h"

#include <platform/winconst.h>

#include "text/code_page.h"
#include "text/shaping.h"

namespace pn::text {

namespace {

constexpr int kTabStopInCharacters = 8;

struct Paragraph {
    std::string text;
    int underline = -1;
};

// Splits at "\r\n", "\n" or "\r", unless the text is to stay on one line.
std::vector<std::string_view> paragraphs_of(std::string_view text, UINT format) {
    std::vector<std::string_view> parts;
    if (format & DT_SINGLELINE) {
        parts.push_back(text);
        return parts;
    }
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        parts.push_back(text.substr(start, i - start));
        // The pair counts as one break: "a\r\nb" gives two parts, while "a\n\rb" gives three, the
        // middle one empty.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Pushed even when empty, so "a\n" gives "a" and then an empty line.
    parts.push_back(text.substr(start));
    return parts;
}

// "&x" marks x, "&&" is a literal ampersand, a lone trailing '&' vanishes.
Paragraph without_prefixes(std::string_view text, UINT format) {
    Paragraph paragraph;
    if (format & DT_NOPREFIX) {
        paragraph.text.assign(text);
        return paragraph;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            paragraph.text += text[i];
            continue;
        }
        if (++i == text.size())
            break;
        // Only the first mark is kept: "&Save &As" becomes "Save As" with underline 0. The size is
        // read before the letter is appended, so it is that letter's offset.
        if (text[i] != '&' && paragraph.underline < 0 && !(format & DT_HIDEPREFIX))
            paragraph.underline = static_cast<int>(paragraph.text.size());
        paragraph.text += text[i];
    }
    return paragraph;
}

TextLine measured(const FontView& font, std::string text, int underline, UINT format) {
    TextLine line;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (needs_shaping(bytes, text.size())) {
        // Joined letters take the advances the shaper gives them, on the first
        // byte of each character.
        const ShapedRun& run = shape(*font.font, bytes, text.size());
        line.advances = run.byte_advances;
        line.width = run.width;
        line.text = std::move(text);
        line.underline = underline;
        return line;
    }
    // At least 1, since the tab arithmetic below takes a remainder by it.
    const int tab = std::max(1, font.metrics().average_width * kTabStopInCharacters);
    line.advances.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // A character of several bytes: its advance on its first byte, none on the rest.
        const RunCharacter character =
            character_at(*font.font, reinterpret_cast<const uint8_t*>(text.data()) + i, text.size() - i);
        int advance = font.font->slot_advance(character.slot);
        if (text[i] == '\t' && (format & DT_EXPANDTABS)) {
            // On to the next stop, counted from the paragraph's start: with stops every 56 and a
            // width of 60, the advance is 56 - 4 = 52, which ends at 112.
            advance = tab - line.width % tab;
            // As a space, the tab is also a place where wrap_into can break.
            text[i] = ' ';
        }
        line.advances.push_back(advance);
        line.advances.insert(line.advances.end(), character.length - 1, 0);
        line.width += advance;
        i += character.length;
    }
    line.text = std::move(text);
    line.underline = underline;
    return line;
}

TextLine slice(const TextLine& line, size_t begin, size_t end) {
    TextLine part;
    part.text = line.text.substr(begin, end - begin);
    part.advances.assign(line.advances.begin() + static_cast<long>(begin),
                         line.advances.begin() + static_cast<long>(end));
    for (INT advance : part.advances)
        part.width += advance;
    // The mark moves with its letter: underline 7 in the slice from 6 to 11 becomes 1. Outside the
    // slice it stays -1.
    if (line.underline >= static_cast<int>(begin) && line.underline < static_cast<int>(end))
        part.underline = line.underline - static_cast<int>(begin);
    return part;
}

// Where a line may end without a space: on either side of a character of
// several bytes (ideographs are words each), never inside one.
std::vector<bool> breaks_between_characters(const std::string& text) {
    std::vector<bool> breaks(text.size() + 1, false);
    if (!cp::multi_byte())
        return breaks;
    bool previous_wide = false;
    for (size_t i = 0; i < text.size();) {
        const size_t length = cp::read(text.data() + i, text.size() - i).length;
        const bool wide = length > 1;
        // For a letter, a two-byte character and another letter, entries 1 and 3 are set; entry 2,
        // inside the character, stays false.
        breaks[i] = i > 0 && (wide || previous_wide);
        previous_wide = wide;
        i += length;
    }
    return breaks;
}

// Breaks after the last space that keeps a line inside `available` (or
// between two characters of several bytes). A word that alone is wider than
// the line is not split; it runs past the edge.
void wrap_into(std::vector<TextLine>& lines, const TextLine& whole, int available) {
    size_t begin = 0;
    const size_t size = whole.text.size();
    const std::vector<bool> breaks = breaks_between_characters(whole.text);
    while (true) {
        // A later line begins at the space it was cut at, so its leading spaces go; those of the
        // first line stay.
        while (begin < size && whole.text[begin] == ' ' && begin != 0)
            ++begin;
        if (begin >= size && begin != 0)
            return;
        int width = 0;
        size_t end = begin;
        size_t last_break = std::string::npos;
        while (end < size) {
            if (whole.text[end] == ' ' || (breaks[end] && end > begin))
                last_break = end;
            // A break beyond begin makes each cut move forward, so the outer loop ends. With
            // advances of 10 and 50 available, "ab cdef" overflows at 'e' and goes back to the
            // space, giving "ab" and "cdef".
            if (width + whole.advances[end] > available && end > begin && last_break != std::string::npos &&
                last_break > begin)
                break;
            width += whole.advances[end];
            ++end;
        }
        if (end >= size) {
            lines.push_back(slice(whole, begin, size));
            return;
        }
        size_t cut = whole.text[end] == ' ' || breaks[end] ? end : last_break;
        // Spaces before the cut stay out of the line, and so out of its width.
        size_t trimmed = cut;
        while (trimmed > begin && whole.text[trimmed - 1] == ' ')
            --trimmed;
        lines.push_back(slice(whole, begin, trimmed));
        begin = cut;
    }
}

void add_ellipsis(TextLine& line, const FontView& font, int available) {
    if (line.width <= available)
        return;
    // With dots of 5, letters of 10 and 80 available, a line of ten letters keeps six: 60 + 15 =
    // 75. If the dots alone are too wide, the text empties and they are added all the same.
    const int dots = 3 * font.advance('.');
    while (!line.text.empty() && line.width + dots > available) {
        // A whole character at a time.
        const size_t last = cp::previous(line.text.data(), line.text.size(), line.text.size());
        for (size_t i = last; i < line.text.size(); ++i)
            line.width -= line.advances[i];
        line.advances.resize(last);
        line.text.resize(last);
    }
    // Checked before the dots are added, or the mark of a dropped letter could land under a dot.
    if (line.underline >= static_cast<int>(line.text.size()))
        line.underline = -1;
    for (int i = 0; i < 3; ++i) {
        line.text += '.';
        line.advances.push_back(font.advance('.'));
    }
    line.width += dots;
}

} // namespace

std::vector<TextLine> lay_out(const FontView& font, std::string_view text, int available, UINT format) {
    std::vector<TextLine> lines;
    for (std::string_view part : paragraphs_of(text, format)) {
        Paragraph paragraph = without_prefixes(part, format);
        TextLine whole = measured(font, std::move(paragraph.text), paragraph.underline, format);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && whole.width > available)
            wrap_into(lines, whole, available);
        else
            lines.push_back(std::move(whole));
    }
    // After wrapping, so each line is shortened by itself, even one that an unsplit word made too
    // wide.
    if (format & DT_END_ELLIPSIS)
        for (TextLine& line : lines)
            add_ellipsis(line, font, available);
    return lines;
}

} // namespace pn::text
