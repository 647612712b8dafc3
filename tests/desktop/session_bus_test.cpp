// A program on a desktop that has no session bus must not start one: the bus
// library would run a launcher and a daemon that stay until the X server ends,
// long after the program has gone.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/sdl/sdl_session_bus.h"
#include "xvfb.h"

namespace {

const std::string pennora = std::string(PENNORA_BINARY_DIR) + "/bin/pennora";

struct Process {
    pid_t pid;
    std::string command;
};

// Every process whose environment names this X server: what the program and
// whatever it started have in common, and nothing that other tests run.
std::vector<Process> processes_on(const std::string& display) {
    std::vector<Process> found;
    const std::string wanted = "DISPLAY=" + display;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream environment(entry.path() / "environ", std::ios::binary);
        std::string variable;
        bool on_display = false;
        while (std::getline(environment, variable, '\0'))
            on_display = on_display || variable == wanted;
        if (!on_display)
            continue;
        std::ifstream command_file(entry.path() / "cmdline", std::ios::binary);
        std::string command((std::istreambuf_iterator<char>(command_file)), std::istreambuf_iterator<char>());
        for (char& c : command)
            if (c == '\0')
                c = ' ';
        found.push_back({static_cast<pid_t>(std::stol(name)), command});
    }
    return found;
}

class NoSessionBus : public ::testing::TestWithParam<const char*> {};

TEST_P(NoSessionBus, TheTesterLeavesNoProcessBehind) {
    alarm(60);
    test::Xvfb server(640, 480);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    std::unique_ptr<test::WindowManager> window_manager;
    if (test::window_manager_wanted()) {
        window_manager = std::make_unique<test::WindowManager>(server);
        ASSERT_TRUE(window_manager->running()) << "openbox did not start";
    }
    const std::vector<Process> before = processes_on(server.display());

    // No bus in the environment and none in the runtime folder, where a
    // session manager would keep one.
    const std::filesystem::path runtime =
        std::filesystem::path(::testing::TempDir()) / ("no-bus-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    std::vector<std::string> environment{"DISPLAY=" + server.display(),
                                         "XDG_RUNTIME_DIR=" + runtime.string()};
    if (*GetParam())
        environment.push_back(GetParam());
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        if (name != "DISPLAY" && name != "XDG_RUNTIME_DIR" && name != "DBUS_SESSION_BUS_ADDRESS" &&
            name != "AT_SPI_BUS_ADDRESS" && name != "NO_AT_BRIDGE")
            environment.emplace_back(text);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = pennora;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()), 0);

    bool shown = false;
    for (int tries = 0; tries < 100 && !shown; ++tries) {
        std::string output;
        server.run({"xdotool", "search", "--onlyvisible", "--name", "^TQPennoraWnd Tester$"}, &output);
        shown = !output.empty();
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(shown) << "the tester did not show";
    // The desktop's way to end a program: it closes its windows and returns.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << status;

    // A daemon that the bus library started goes on after the program; given a
    // moment to finish starting, it would be listed here.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<Process> left;
    for (const Process& process : processes_on(server.display())) {
        bool was_there = false;
        for (const Process& old : before)
            was_there = was_there || old.pid == process.pid;
        if (!was_there && process.pid != getpid())
            left.push_back(process);
    }
    std::ostringstream named;
    for (const Process& process : left) {
        named << "\n  " << process.pid << " " << process.command;
        kill(process.pid, SIGKILL); // this test started them
    }
    EXPECT_TRUE(left.empty()) << "left behind:" << named.str();
    std::filesystem::remove_all(runtime);
}

// While SDL starts, a session without a bus gets the unreachable address; the
// environment is given back as it was, so that programs started later find
// what the user set. A bus the user has is left alone.
TEST(NoSessionBusStarted, ReplacesOnlyAMissingBusAndGivesTheEnvironmentBack) {
    using pn::display::sdl::NoSessionBusStarted;
    const std::filesystem::path runtime =
        std::filesystem::path(::testing::TempDir()) / ("bus-guard-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    struct Case {
        const char* address;        // nullptr: not set
        const char* runtime_folder; // what XDG_RUNTIME_DIR names; nullptr: not set
        const char* while_held;
    };
    // A folder with the user's bus socket in it, as a session manager keeps it.
    const std::filesystem::path with_bus = runtime / "with-bus";
    std::filesystem::create_directories(with_bus);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (with_bus / "bus").string();
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string empty_folder = runtime.string();
    const std::string bus_folder = with_bus.string();
    const Case cases[] = {
        {nullptr, nullptr, NoSessionBusStarted::kUnreachable},
        {nullptr, empty_folder.c_str(), NoSessionBusStarted::kUnreachable},
        {"", nullptr, NoSessionBusStarted::kUnreachable},
        {"unix:path=/run/user/1000/bus", nullptr, "unix:path=/run/user/1000/bus"},
        // The bus library finds this one itself, and SDL should have it.
        {nullptr, bus_folder.c_str(), nullptr},
    };
    const char* saved_address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved_address_text = saved_address ? saved_address : "";
    const char* saved_runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved_runtime_text = saved_runtime ? saved_runtime : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address ? c.address : "(not set)");
        if (c.address)
            setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (c.runtime_folder)
            setenv("XDG_RUNTIME_DIR", c.runtime_folder, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        {
            const NoSessionBusStarted guard;
            const char* held = std::getenv("DBUS_SESSION_BUS_ADDRESS");
            if (c.while_held) {
                ASSERT_NE(held, nullptr);
                EXPECT_STREQ(held, c.while_held);
            } else {
                EXPECT_EQ(held, nullptr);
            }
        }
        const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (c.address) {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after, c.address);
        } else {
            EXPECT_EQ(after, nullptr);
        }
    }
    if (saved_address)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved_address_text.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (saved_runtime)
        setenv("XDG_RUNTIME_DIR", saved_runtime_text.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    close(listener);
    std::filesystem::remove_all(runtime);
}

INSTANTIATE_TEST_SUITE_P(Desktop, NoSessionBus, ::testing::Values("", "NO_AT_BRIDGE=1"),
                         [](const auto& info) {
                             return *info.param ? "WithoutTheBridge" : "AsTheUserStartsIt";
                         });

} // namespace
