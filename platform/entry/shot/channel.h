// How pennora-shot hands its script to another Pennora program and hears how
// it went. pennora-shot starts the program with one end of a private socket
// pair open and its number in PENNORA_SHOT_CHANNEL; the program's entry point
// (PnFrameworkMain) finds it there, takes the variable out of its environment
// so that nothing the program starts inherits it, and, once it has checked that
// the socket's other end belongs to the same user, reads the request: the
// screen, the pictures and the script. It runs itself on the headless screen,
// plays the script and sends back the exit status that pennora-shot gives.
//
// Nothing of this needs a preloaded library or a second copy of the program's
// code: the program chooses the headless screen itself, in its own entry point.
#pragma once

#include <cstddef>
#include <string>

namespace pennora_shot {

constexpr const char* kChannelVariable = "PENNORA_SHOT_CHANNEL";

// The largest script a request carries, and the longest picture path.
constexpr size_t kLargestScript = 16u << 20;
constexpr size_t kLongestPath = 4096;

struct Request {
    std::string output;
    bool window_only = false;
    bool desktop_places_windows = false;
    int width = 1024;
    int height = 768;
    int depth = 32;
    int dpi = 96;
    std::string script; // UTF-8, as pennora-shot read it
};

// What the program tells pennora-shot, one byte each.
enum class Reply : char {
    Ready = 'R',  // the request was read: the program is a Pennora program
    Status = 'S', // followed by one byte, the exit status of the run
};

// Both return an error message, or an empty string when it went through.
std::string write_request(int fd, const Request& request);
std::string read_request(int fd, Request& request);

bool send_reply(int fd, Reply reply, unsigned char value = 0);

// The channel that PENNORA_SHOT_CHANNEL names, checked: a descriptor number, an
// open local socket, its other end held by a process of this user. -1 and
// `error` otherwise.
int open_channel(const std::string& variable, std::string& error);

} // namespace pennora_shot
