// The little input language of pennora-shot: what a bug report says the user
// did, one step at a time.
//
//   click 1019        left click in the middle of the control with that id
//   click @120,80     left click at a screen position
//   rclick ...        the same with the right button
//   key tab           a key press; modifiers join with '+': alt+space, shift+tab
//   text Hello        typed text, as it stands (\; types a semicolon)
//   shot out.png      write a picture now
//   minimise          the desktop minimises the tester (a task bar, a window
//   restore           manager's iconify request), or restores it
//
// Steps are separated by new lines or ';'. Lines starting with '#' are comments.
// Scripts are UTF-8; typed text is typed in the platform's code page, as the
// desktop converts what the user types.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pennora_shot {

struct Step {
    enum class Kind { ClickControl, ClickPoint, Key, Text, Shot, Minimise, Restore };
    Kind kind = Kind::Key;
    bool right_button = false;
    int control_id = 0;
    int x = 0;
    int y = 0;
    unsigned virtual_key = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    std::string text;    // typed text in the code page, or the picture's path
    std::string written; // the step as the script writes it, cut for messages (see quoted)
};

struct ParseResult {
    std::vector<Step> steps;
    std::string error; // empty when the whole script was understood
};

ParseResult parse_script(std::string_view script);

// Text from a script in quotes for a message, cut after its first 80 characters.
std::string quoted(std::string_view text);

// The virtual key for a key name ("tab", "f4", "a", "return"), if there is one.
std::optional<unsigned> virtual_key_from_name(std::string_view name);

} // namespace pennora_shot
