/*
 * Sends a request across a local socket as a fixed sequence of length-prefixed fields, reads it
 * back at the other end, and answers in one or two raw bytes. Flags and numbers travel as decimal
 * text, and nothing names a field on the wire, so write_request and read_request must keep the
 * same fields in the same order. Both rest on loops that turn partial transfers into whole ones.
 * No state is kept between calls: after a failure the position in the stream is lost, and the
 * exchange cannot be resumed.
 */
#include "channel.h"

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pennora_shot {

namespace {

// The request's first field: what it is and which form of it.
constexpr const char kMagic[] = "pennora-shot request 2";

bool write_all(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed other end into an error return; without it SIGPIPE would by
        // default end the process.
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool read_all(int fd, void* data, size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the other end closed before all the bytes came, which fails just as an error
        // does.
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// A field is its length in four bytes, least significant first, then its bytes.
bool write_field(int fd, const std::string& field) {
    const uint32_t size = static_cast<uint32_t>(field.size());
    // A field of 300 bytes is announced as 44, 1, 0, 0, since 300 = 1 * 256 + 44.
    const unsigned char length[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                     static_cast<unsigned char>(size >> 16),
                                     static_cast<unsigned char>(size >> 24)};
    return write_all(fd, length, sizeof length) && write_all(fd, field.data(), field.size());
}

bool read_field(int fd, size_t largest, std::string& field) {
    unsigned char length[4];
    if (!read_all(fd, length, sizeof length))
        return false;
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or more
    // would be shifted into the sign bit.
    const uint32_t size = static_cast<uint32_t>(length[0]) | static_cast<uint32_t>(length[1]) << 8 |
                          static_cast<uint32_t>(length[2]) << 16 | static_cast<uint32_t>(length[3]) << 24;
    // Checked before the resize, so an announced length cannot make this end allocate more than
    // the caller's limit.
    if (size > largest)
        return false;
    field.resize(size);
    return read_all(fd, field.data(), size);
}

bool read_number(int fd, int lowest, int highest, int& value) {
    std::string field;
    // Digits alone are accepted, because strtol would also take leading spaces and a sign.
    if (!read_field(fd, 16, field) || field.empty() ||
        field.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long number = std::strtol(field.c_str(), nullptr, 10);
    if (number < lowest || number > highest)
        return false;
    value = static_cast<int>(number);
    return true;
}

} // namespace

std::string write_request(int fd, const Request& request) {
    // The chain stops at the first field that fails, so nothing is sent after a broken one.
    const bool written = write_field(fd, kMagic) && write_field(fd, request.output) &&
                         write_field(fd, request.window_only ? "1" : "0") &&
                         write_field(fd, request.desktop_places_windows ? "1" : "0") &&
                         write_field(fd, std::to_string(request.width)) &&
                         write_field(fd, std::to_string(request.height)) &&
                         write_field(fd, std::to_string(request.depth)) &&
                         write_field(fd, std::to_string(request.dpi)) && write_field(fd, request.script);
    return written ? std::string() : "the program did not take the script";
}

std::string read_request(int fd, Request& request) {
    std::string magic;
    std::string window;
    std::string desktop;
    // Filled in place of the caller's request, which stays unchanged unless every field is
    // accepted.
    Request read;
    // The numbers are only read in their widest ranges here; the headless
    // screen refuses what it cannot be.
    if (!read_field(fd, sizeof kMagic, magic) || magic != kMagic)
        return "the channel is not pennora-shot's, or from another version of it";
    // An embedded zero is refused because the path would end there once used as a C string. The
    // script, unlike the path, may be empty.
    if (!read_field(fd, kLongestPath, read.output) || read.output.empty() ||
        read.output.find('\0') != std::string::npos || !read_field(fd, 1, window) ||
        (window != "0" && window != "1") || !read_field(fd, 1, desktop) ||
        (desktop != "0" && desktop != "1") || !read_number(fd, 1, 1 << 16, read.width) ||
        !read_number(fd, 1, 1 << 16, read.height) || !read_number(fd, 1, 32, read.depth) ||
        !read_number(fd, 1, 1 << 16, read.dpi) || !read_field(fd, kLargestScript, read.script))
        return "pennora-shot's request cannot be read";
    read.window_only = window == "1";
    read.desktop_places_windows = desktop == "1";
    request = std::move(read);
    return {};
}

bool send_reply(int fd, Reply reply, unsigned char value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(reply), value};
    // The value goes out only with Status; for Ready it is dropped.
    return write_all(fd, bytes, reply == Reply::Status ? 2 : 1);
}

int open_channel(const std::string& variable, std::string& error) {
    // Standard input, output and error are never the channel.
    if (variable.empty() || variable.size() > 9 ||
        variable.find_first_not_of("0123456789") != std::string::npos || std::stol(variable) < 3) {
        error = std::string(kChannelVariable) + " holds no descriptor number";
        return -1;
    }
    const int fd = static_cast<int>(std::stol(variable));
    struct stat status {};
    int domain = 0;
    socklen_t domain_size = sizeof domain;
    if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode) ||
        ::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &domain_size) != 0 || domain != AF_UNIX) {
        error = std::string(kChannelVariable) + " names no local socket";
        return -1;
    }
    ucred peer{};
    socklen_t peer_size = sizeof peer;
    // For a connected local socket the kernel supplies these credentials, so they do not depend on
    // anything the other end writes.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peer_size) != 0 || peer.uid != ::geteuid()) {
        error = std::string(kChannelVariable) + " names a socket whose other end is not this user's";
        return -1;
    }
    // Whatever the program starts does not get it.
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

} // namespace pennora_shot
