/*
 * Starts a program as a child holding one end of a socket pair, sends it the request and turns
 * what comes back into one exit status. run_program learns through a pipe whether exec worked,
 * then listens on the socket for a ready byte and a status byte. Afterwards wait_until reaps the
 * child, or end_overdue ends it, which gives how_it_ended the wait status to put into words.
 */
#include "launch.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pennora_shot {

namespace {

// Words a waitpid status to fit after "ended" in the messages below: exit code 3 gives "with
// status 3".
std::string how_it_ended(int status) {
    if (WIFEXITED(status))
        return "with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "in an unknown way";
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline` for poll(): -1 without one, 0 once past.
int milliseconds_left(const std::optional<Clock::time_point>& deadline) {
    if (!deadline)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Waits for `pid` until `deadline`; false, the child not reaped, when it is
// still running then.
bool wait_until(pid_t pid, const std::optional<Clock::time_point>& deadline, int& status) {
    for (;;) {
        // Without a deadline this blocks; with one it returns 0 at once while the child runs, and
        // the loop looks again every 20 ms. An interrupted call is repeated.
        const pid_t ended = ::waitpid(pid, &status, deadline ? WNOHANG : 0);
        if (ended == pid)
            return true;
        if (ended < 0 && errno != EINTR)
            return true; // not our child any more: nothing to wait for
        if (ended == 0) {
            if (milliseconds_left(deadline) == 0)
                return false;
            ::poll(nullptr, 0, 20);
        }
    }
}

// Ends a program that outstayed its time: asked first, so that it can leave
// as it would at a logout, then made to.
void end_overdue(pid_t pid, int& status) {
    ::kill(pid, SIGTERM);
    if (!wait_until(pid, Clock::now() + std::chrono::seconds(2), status)) {
        ::kill(pid, SIGKILL);
        // SIGKILL cannot be caught or ignored, so this wait needs no deadline. It also fills
        // status for the caller's message.
        wait_until(pid, std::nullopt, status);
    }
}

} // namespace

int run_program(const std::vector<std::string>& program, const Request& request,
                const std::vector<std::pair<std::string, std::string>>& environment, int limit_seconds) {
    std::optional<Clock::time_point> deadline;
    if (limit_seconds > 0)
        deadline = Clock::now() + std::chrono::seconds(limit_seconds);
    // Both limits are checked before a descriptor is opened, so these returns have nothing to
    // close.
    if (request.script.size() > kLargestScript) {
        std::fprintf(stderr, "pennora-shot: the script is larger than %zu bytes\n", kLargestScript);
        return 2;
    }
    if (request.output.size() > kLongestPath) {
        std::fprintf(stderr, "pennora-shot: the picture's path is longer than %zu bytes\n", kLongestPath);
        return 2;
    }
    int ends[2];
    // Both ends start close-on-exec. The child clears the flag on its own end alone, so the
    // program inherits that one and finds its number in the environment.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        std::fprintf(stderr, "pennora-shot: cannot make the channel: %s\n", std::strerror(errno));
        return 2;
    }
    // The program's end, kept open across exec at a number of its own.
    const int theirs = ends[1];
    // The pointers borrow the strings of `program`; execvp needs the null at the end.
    std::vector<char*> argv;
    for (const std::string& arg : program)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string channel = std::to_string(theirs);
    // A program that cannot be run says so through this pipe, which exec closes.
    int exec_report[2];
    if (::pipe2(exec_report, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "pennora-shot: cannot start %s: %s\n", program[0].c_str(), std::strerror(errno));
        ::close(ends[0]);
        ::close(ends[1]);
        return 2;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        ::close(exec_report[0]);
        ::fcntl(theirs, F_SETFD, 0);
        ::setenv(kChannelVariable, channel.c_str(), 1);
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::execvp(argv[0], argv.data());
        // Saved first, because the write may change errno.
        const int error = errno;
        (void)!::write(exec_report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(ends[1]);
    ::close(exec_report[1]);
    if (pid < 0) {
        std::fprintf(stderr, "pennora-shot: cannot start %s: %s\n", program[0].c_str(), std::strerror(errno));
        ::close(ends[0]);
        ::close(exec_report[0]);
        return 2;
    }
    // The read returns 0 once exec has closed the child's write end, or gets the whole errno of a
    // failed exec. The parent's own write end must be closed by now, or the end of file would
    // never come.
    int exec_error = 0;
    const bool not_run = ::read(exec_report[0], &exec_error, sizeof exec_error) == sizeof exec_error;
    ::close(exec_report[0]);
    if (not_run) {
        ::close(ends[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::fprintf(stderr, "pennora-shot: cannot run %s: %s\n", program[0].c_str(),
                     std::strerror(exec_error));
        return 2;
    }

    // A program that is not a Pennora program never reads the request; what is
    // not taken is lost with the socket when it ends.
    const std::string write_error = write_request(ends[0], request);
    bool ready = false;
    // A status is one byte, 0 to 255, so -1 can stand for none received.
    int reported = -1;
    unsigned char reply = 0;
    ssize_t got;
    bool overdue = false;
    for (;;) {
        pollfd channel{ends[0], POLLIN, 0};
        const int ready_count = ::poll(&channel, 1, milliseconds_left(deadline));
        if (ready_count == 0) {
            overdue = true;
            break;
        }
        if (ready_count < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        got = ::read(ends[0], &reply, 1);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (reply == static_cast<unsigned char>(Reply::Ready)) {
            ready = true;
        } else if (reply == static_cast<unsigned char>(Reply::Status)) {
            // The value follows its marker as a second byte: Reply::Status and then 3 makes
            // reported 3. If that byte does not come, reported stays -1.
            unsigned char value = 0;
            if (::read(ends[0], &value, 1) == 1)
                reported = value;
            break;
        }
    }
    ::close(ends[0]);
    int status = 0;
    // A program may still be closing after its report, so it is waited for here. One that outstays
    // the deadline is ended and the run returns 1, whatever it reported.
    if (overdue || !wait_until(pid, deadline, status)) {
        end_overdue(pid, status);
        std::fprintf(stderr, "pennora-shot: %s did not end within %d s (--timeout); it was ended %s\n",
                     program[0].c_str(), limit_seconds, how_it_ended(status).c_str());
        return 1;
    }
    if (reported >= 0)
        return reported;
    // A failed write_request did not stop the run; it just adds a remark to this message.
    if (!ready) {
        std::fprintf(
            stderr,
            "pennora-shot: %s ended %s without taking the script%s: pennora-shot runs programs built "
            "on the framework's entry point (Pennora::main, or PnFrameworkMain in a main() of their own)\n",
            program[0].c_str(), how_it_ended(status).c_str(),
            write_error.empty() ? "" : " (it did not read it)");
    } else {
        std::fprintf(stderr, "pennora-shot: %s ended %s before the script was played to its end\n",
                     program[0].c_str(), how_it_ended(status).c_str());
    }
    return 1;
}

} // namespace pennora_shot
