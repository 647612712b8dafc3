#include "script.h"

#include <platform/code_pages.h>
#include <platform/text.h>
#include <platform/winconst.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace pennora_shot {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool parse_int(std::string_view text, int& value) {
    text = trim(text);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::optional<Step> parse_click(std::string_view argument, bool right_button, std::string& error) {
    Step step;
    step.right_button = right_button;
    argument = trim(argument);
    if (!argument.empty() && argument.front() == '@') {
        const auto comma = argument.find(',');
        if (comma == std::string_view::npos || !parse_int(argument.substr(1, comma - 1), step.x) ||
            !parse_int(argument.substr(comma + 1), step.y)) {
            error = "a click position is written @x,y";
            return std::nullopt;
        }
        step.kind = Step::Kind::ClickPoint;
        return step;
    }
    if (!parse_int(argument, step.control_id)) {
        error = "a click names a control id or a position @x,y";
        return std::nullopt;
    }
    step.kind = Step::Kind::ClickControl;
    return step;
}

std::optional<Step> parse_key(std::string_view argument, std::string& error) {
    Step step;
    step.kind = Step::Kind::Key;
    std::string keys = lower(trim(argument));
    size_t start = 0;
    while (true) {
        const size_t plus = keys.find('+', start);
        const std::string part =
            keys.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (plus == std::string::npos) {
            const auto key = virtual_key_from_name(part);
            if (!key) {
                error = "unknown key " + quoted(part);
                return std::nullopt;
            }
            step.virtual_key = *key;
            return step;
        }
        if (part == "shift")
            step.shift = true;
        else if (part == "ctrl" || part == "control")
            step.control = true;
        else if (part == "alt")
            step.alt = true;
        else {
            error = "unknown modifier " + quoted(part);
            return std::nullopt;
        }
        start = plus + 1;
    }
}

} // namespace

std::optional<unsigned> virtual_key_from_name(std::string_view name) {
    struct Named {
        std::string_view name;
        unsigned key;
    };
    static constexpr Named keys[] = {
        {"tab", VK_TAB},       {"return", VK_RETURN}, {"enter", VK_RETURN},  {"esc", VK_ESCAPE},
        {"escape", VK_ESCAPE}, {"space", VK_SPACE},   {"back", VK_BACK},     {"backspace", VK_BACK},
        {"delete", VK_DELETE}, {"del", VK_DELETE},    {"home", VK_HOME},     {"end", VK_END},
        {"left", VK_LEFT},     {"right", VK_RIGHT},   {"up", VK_UP},         {"down", VK_DOWN},
        {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT}, {"insert", VK_INSERT},
    };
    for (const Named& entry : keys)
        if (entry.name == name)
            return entry.key;
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int number = 0;
        if (parse_int(name.substr(1), number) && number >= 1 && number <= 12)
            return VK_F1 + static_cast<unsigned>(number - 1);
    }
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z')
            return static_cast<unsigned>(c - 'a' + 'A');
        if (c >= '0' && c <= '9')
            return static_cast<unsigned>(c);
    }
    return std::nullopt;
}

namespace {

// Where the step that starts at `start` ends: at a new line, at a ';' that no
// backslash escapes, or at the end. Steps are read in place, so that a long
// typed text is not copied on its way to its step.
size_t step_end(std::string_view script, size_t start) {
    size_t end = start;
    while (end < script.size() && script[end] != '\n' &&
           !(script[end] == ';' && (end == start || script[end - 1] != '\\')))
        ++end;
    return end;
}

// "\\;" as a literal semicolon.
std::string unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == ';')
            ++i;
        out += text[i];
    }
    return out;
}

std::string hex(unsigned value, int digits) {
    static constexpr char numerals[] = "0123456789ABCDEF";
    std::string out(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<size_t>(i)] = numerals[value & 0xF];
    return out;
}

std::string code_page_name() {
    const UINT page = GetACP();
    if (page >= 1250 && page <= 1258)
        return "Windows-" + std::to_string(page);
    return "code page " + std::to_string(page);
}

// Typed text in the code page. It is converted piece by piece between the
// escaped semicolons, so that it is held once more, not twice.
std::optional<Step> parse_text(std::string_view argument, std::string& error) {
    // The desktop's typing sends no text for a tab or another control key, so
    // such a character would vanish without a word: it is a key step instead.
    for (const char c : argument) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            error = c == '\t' ? "a tab cannot be typed as text; use the step 'key tab'"
                              : "control character U+" + hex(static_cast<unsigned char>(c), 4) +
                                    " cannot be typed as text; use a key step";
            return std::nullopt;
        }
    }
    Step typed;
    typed.kind = Step::Kind::Text;
    size_t start = 0;
    while (true) {
        const size_t escape = argument.find("\\;", start);
        const std::string_view piece = argument.substr(
            start, escape == std::string_view::npos ? std::string_view::npos : escape - start);
        PnUtf8Stop stop;
        if (!PnCodePageFromUtf8(piece, typed.text, &stop)) {
            const std::string_view bytes = piece.substr(stop.offset, stop.length);
            if (stop.character != 0)
                error = "'" + std::string(bytes) + "' (U+" +
                        hex(stop.character, stop.character > 0xFFFF ? 6 : 4) +
                        ") cannot be typed: the code page (" + code_page_name() + ") has no such character";
            else
                error = "byte 0x" + hex(static_cast<unsigned char>(bytes[0]), 2) +
                        " is not UTF-8; scripts are UTF-8 text";
            return std::nullopt;
        }
        if (escape == std::string_view::npos)
            return typed;
        typed.text += ';';
        start = escape + 2;
    }
}

} // namespace

std::string quoted(std::string_view text) {
    constexpr size_t most = 80;
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Counted by the bytes that start a UTF-8 character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > most)
            return "'" + std::string(text.substr(0, i)) + "...'";
    }
    return "'" + std::string(text) + "'";
}

ParseResult parse_script(std::string_view script) {
    ParseResult result;
    if (const size_t nul = script.find('\0'); nul != std::string_view::npos) {
        const auto line =
            std::count(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
        result.error = "line " + std::to_string(line) + " holds a NUL byte; scripts are UTF-8 text";
        return result;
    }
    // Editors of some desktops open UTF-8 files with a byte order mark.
    if (script.starts_with("\xEF\xBB\xBF"))
        script.remove_prefix(3);
    size_t step_number = 0;
    for (size_t start = 0; start <= script.size();) {
        const size_t end = step_end(script, start);
        const std::string_view text = trim(script.substr(start, end - start));
        start = end + 1;
        if (text.empty() || text.front() == '#')
            continue;
        ++step_number;
        const size_t space = text.find_first_of(" \t");
        const std::string verb = lower(text.substr(0, space));
        const std::string_view argument =
            space == std::string_view::npos ? std::string_view() : text.substr(space + 1);

        std::optional<Step> step;
        std::string error;
        if (verb == "click" || verb == "rclick") {
            step = parse_click(argument, verb == "rclick", error);
        } else if (verb == "key") {
            step = parse_key(argument, error);
        } else if (verb == "text") {
            step = parse_text(argument, error);
        } else if (verb == "shot") {
            Step shot;
            shot.kind = Step::Kind::Shot;
            shot.text = unescape(trim(argument));
            if (shot.text.empty())
                error = "shot needs a file name";
            else
                step = shot;
        } else if (verb == "minimise" || verb == "restore") {
            Step desktop;
            desktop.kind = verb == "minimise" ? Step::Kind::Minimise : Step::Kind::Restore;
            if (!trim(argument).empty())
                error = verb + " takes nothing after it";
            else
                step = desktop;
        } else {
            error = "unknown step " + quoted(verb);
        }
        if (!step) {
            result.error = "step " + std::to_string(step_number) + ": " + error;
            result.steps.clear();
            return result;
        }
        step->written = quoted(text);
        result.steps.push_back(std::move(*step));
    }
    return result;
}

} // namespace pennora_shot
