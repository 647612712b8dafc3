/*
 * Turns the text of an input script into a list of steps, without playing them or checking that a
 * control exists. parse_script cuts the text with split_steps, takes the first word of each piece
 * as the verb and hands the rest to parse_click or parse_key, or fills the step itself. A helper
 * that fails returns no step and leaves its reason in `error`. The first failure ends the parse,
 * and the result then holds a message and no steps.
 */
#include "script.h"

#include <platform/winconst.h>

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

// The result is a view into the caller's text, which must outlive it. The carriage return of a CR
// LF line end counts as white space and goes too.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The whole trimmed text must be a decimal number that fits an int: "12a", "+5" and an empty text
// fail. Use value only after a true return, since "12a" has already stored 12.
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
        // For "@10, 20" the comma is at 3, so substr(1, 2) gives "10" for x and the rest, " 20",
        // is trimmed to 20 for y.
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
    // Each part before a '+' must be a modifier, and the last part is the key: "shift+tab" sets
    // shift, moves start to 6 and looks up "tab". An empty last part, as in "shift+", is an
    // unknown key.
    size_t start = 0;
    while (true) {
        const size_t plus = keys.find('+', start);
        const std::string part =
            keys.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (plus == std::string::npos) {
            const auto key = virtual_key_from_name(part);
            if (!key) {
                error = "unknown key '" + part + "'";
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
            error = "unknown modifier '" + part + "'";
            return std::nullopt;
        }
        start = plus + 1;
    }
}

} // namespace

// Names are matched in lower case, so the caller lowers them first, as parse_key does.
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
    // "f5" gives 5 and so VK_F1 + 4; "f13" is refused. The length test leaves a lone "f" to the
    // letters below.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int number = 0;
        if (parse_int(name.substr(1), number) && number >= 1 && number <= 12)
            return VK_F1 + static_cast<unsigned>(number - 1);
    }
    // The virtual key of a letter or digit is its ASCII code, with letters in upper case: "a"
    // gives 'A'.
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

// Splits a script into steps at new lines and at ';'. A step keeps "\\;" as a
// literal semicolon, so that typed text can hold one.
std::vector<std::string> split_steps(std::string_view script) {
    // Starting with one empty step keeps back() valid. Empty pieces, as after a final ';', are
    // left for parse_script to skip.
    std::vector<std::string> steps(1);
    for (size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        // Only a backslash right before ';' is special; elsewhere it is kept as typed.
        if (c == '\\' && i + 1 < script.size() && script[i + 1] == ';') {
            steps.back() += ';';
            ++i;
        } else if (c == ';' || c == '\n') {
            steps.emplace_back();
        } else {
            steps.back() += c;
        }
    }
    return steps;
}

} // namespace

ParseResult parse_script(std::string_view script) {
    ParseResult result;
    size_t step_number = 0;
    for (const std::string& raw : split_steps(script)) {
        const std::string_view text = trim(raw);
        // Blank pieces and '#' remarks are not counted, so in "click 5;;key foo" the bad key is
        // reported as step 2. A remark ends at the next ';' as well as at a new line.
        if (text.empty() || text.front() == '#')
            continue;
        ++step_number;
        const size_t space = text.find_first_of(" \t");
        const std::string verb = lower(text.substr(0, space));
        // Just one separator is dropped, so "text  and" types " and" with its leading space.
        // Spaces at the end are already gone through trim.
        const std::string_view argument =
            space == std::string_view::npos ? std::string_view() : text.substr(space + 1);

        // Every branch must set either step or error, because an unset step is what marks the
        // failure below.
        std::optional<Step> step;
        std::string error;
        if (verb == "click" || verb == "rclick") {
            step = parse_click(argument, verb == "rclick", error);
        } else if (verb == "key") {
            step = parse_key(argument, error);
        } else if (verb == "text") {
            Step typed;
            typed.kind = Step::Kind::Text;
            typed.text = std::string(argument);
            step = typed;
        } else if (verb == "shot") {
            Step shot;
            shot.kind = Step::Kind::Shot;
            // The name is trimmed at both ends, but spaces inside it stay.
            shot.text = std::string(trim(argument));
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
            error = "unknown step '" + verb + "'";
        }
        // Steps read before the bad one are dropped, so a caller never gets half a script.
        if (!step) {
            result.error = "step " + std::to_string(step_number) + ": " + error;
            result.steps.clear();
            return result;
        }
        result.steps.push_back(std::move(*step));
    }
    return result;
}

} // namespace pennora_shot
