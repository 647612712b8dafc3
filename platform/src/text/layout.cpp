/*
 * Turns one text into measured lines in stages: split at line breaks, strip the '&' prefixes, give
 * each byte an advance, wrap what is too wide, and last shorten lines with dots. Prefixes go
 * before measuring, so a removed '&' takes no width. From then on text, advances, width and
 * underline describe the same bytes, and a step that cuts a line has to change all four together.
 */
#include "text/layout.h"

#include <platform/winconst.h>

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
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Runs even when nothing is left: "a\n" gives "a" and an empty line, and an empty text gives
    // one empty line.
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
        // The index counts bytes already copied, not input bytes: "A&&B&C" becomes "A&BC" with the
        // mark at 3. Only the first marked letter is kept.
        if (text[i] != '&' && paragraph.underline < 0 && !(format & DT_HIDEPREFIX))
            paragraph.underline = static_cast<int>(paragraph.text.size());
        paragraph.text += text[i];
    }
    return paragraph;
}

TextLine measured(const FontView& font, std::string text, int underline, UINT format) {
    TextLine line;
    const int tab = std::max(1, font.metrics().average_width * kTabStopInCharacters);
    line.advances.reserve(text.size());
    for (char& c : text) {
        int advance = font.advance(static_cast<uint8_t>(c));
        if (c == '\t' && (format & DT_EXPANDTABS)) {
            // A tab reaches to the next stop counted from the line's start: with stops every 56
            // and a width of 60 it advances 52, and exactly on a stop it takes the full 56. The
            // byte becomes a space, so wrap_into may break there.
            advance = tab - line.width % tab;
            c = ' ';
        }
        line.advances.push_back(advance);
        line.width += advance;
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
    if (line.underline >= static_cast<int>(begin) && line.underline < static_cast<int>(end))
        part.underline = line.underline - static_cast<int>(begin);
    return part;
}

// Breaks after the last space that keeps a line inside `available`. A word that
// alone is wider than the line is not split; it runs past the edge.
void wrap_into(std::vector<TextLine>& lines, const TextLine& whole, int available) {
    size_t begin = 0;
    const size_t size = whole.text.size();
    while (true) {
        while (begin < size && whole.text[begin] == ' ' && begin != 0)
            ++begin;
        // Only spaces were left after the last cut, so no empty line is added for them. At begin 0
        // even an empty text goes on and yields its one line.
        if (begin >= size && begin != 0)
            return;
        int width = 0;
        size_t end = begin;
        size_t last_break = std::string::npos;
        while (end < size) {
            if (whole.text[end] == ' ')
                last_break = end;
            // The break must lie past begin, so each round moves begin forward and the loop ends.
            // With 10 per byte and 35 available, "aa bb" overflows at index 3 (40), is cut at the
            // space at 2, and gives "aa" and "bb".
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
        size_t cut = whole.text[end] == ' ' ? end : last_break;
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
    const int dots = 3 * font.advance('.');
    // Stops at an empty text, so the three dots are added even where they alone are too wide.
    while (!line.text.empty() && line.width + dots > available) {
        line.width -= line.advances.back();
        line.advances.pop_back();
        line.text.pop_back();
    }
    // Must come before the dots are appended, or the index of a removed letter could mark a dot.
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
    if (format & DT_END_ELLIPSIS)
        for (TextLine& line : lines)
            add_ellipsis(line, font, available);
    return lines;
}

} // namespace pn::text
