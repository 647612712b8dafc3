// Plays a script on a program (the tester, or any Pennora program that
// pennora-shot runs) while it runs on the headless screen, one step each time
// the program's message loop has handled everything before it, and writes the
// pictures. Typed text goes in a few characters at a time, as the
// tester takes them, so that a text of any length queues no more than that.
#pragma once

#include <platform/framework.h>

#include "script.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pennora_shot {

struct PlayOptions {
    std::string output;                 // the picture written once every step is played
    bool window_only = false;           // the program's main window alone, not the whole screen
    std::string subject = "the tester"; // what the messages call the program
};

class Player {
public:
    // The most characters of a text step queued at one time.
    static constexpr size_t characters_at_once = 256;

    Player(PlayOptions options, std::vector<Step> steps);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The headless screen's idle handler while the tester runs.
    void on_idle();
    // Once the tester has ended: says what went wrong, writes the picture of the
    // moment the tester closed when it closed before the script's end, and
    // returns the exit status (0 when every step played and every picture was written).
    int finish();

private:
    struct Picture {
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
    };

    void play(const Step& step, size_t number);
    void click_control(const Step& step, size_t number, int button);
    void type_more();
    void watch_for_closing();
    static LRESULT watch_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool capture(Picture& picture) const;
    bool write(const Picture& picture, const std::string& path) const;
    void report_closing() const;

    PlayOptions m_options;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    // The text step being typed, and how much of it is queued already.
    const std::string* m_typing = nullptr;
    size_t m_typed = 0;
    std::string m_piece;
    bool m_finished = false;
    bool m_written = false;
    int m_failures = 0;
    int m_closing_attempts = 0;
    HWND m_watched = nullptr;
    Picture m_as_it_closed;
};

} // namespace pennora_shot
