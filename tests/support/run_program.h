// Runs a program the build made, as a user would from a shell, and keeps what it
// wrote on each stream and how it ended. The environment is the test's own with
// some variables set or taken away, so a test can say, for one run, "no desktop"
// or "no session bus". A program that hangs is killed after the time limit.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace test {

struct ProgramRun {
    int status = -1; // the exit status; -1 when it could not start, was killed or timed out
    std::string out;
    std::string err;
};

// `environment` maps a name to its value, or to nullopt to take it away.
inline ProgramRun run_program(std::vector<std::string> args,
                              const std::map<std::string, std::optional<std::string>>& environment = {},
                              std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    ProgramRun run;
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (!environment.count(std::string(text.substr(0, text.find('=')))))
            entries.emplace_back(text);
    }
    for (const auto& [name, value] : environment)
        if (value)
            entries.push_back(name + "=" + *value);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd readers[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    int open_streams = 2;
    bool timed_out = false;
    while (open_streams > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        if (poll(readers, 2, static_cast<int>(left.count())) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (readers[i].fd < 0 || !(readers[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t got = read(readers[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(readers[i].fd);
                readers[i].fd = -1;
                --open_streams;
            }
        }
    }
    for (pollfd& reader : readers)
        if (reader.fd >= 0)
            close(reader.fd);
    if (timed_out)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!timed_out && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

} // namespace test
