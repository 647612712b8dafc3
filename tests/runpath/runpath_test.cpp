// Where the programs and libraries the build makes look for the libraries they
// need. The dynamic loader reads an empty entry of a run path, and any entry
// that is not absolute, as the current folder: a library placed wherever the
// user starts a program from would be loaded. Every entry must be an absolute
// folder or one beside the file itself ($ORIGIN).
#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The run paths (DT_RUNPATH and DT_RPATH) of a 64-bit ELF program or shared
// object; nullopt when the file is no such thing.
std::optional<std::vector<std::string>> run_paths_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::string_view(reinterpret_cast<const char*>(header.e_ident), SELFMAG) != ELFMAG ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || (header.e_type != ET_EXEC && header.e_type != ET_DYN) ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return std::nullopt;
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    in.seekg(static_cast<std::streamoff>(header.e_phoff));
    if (!in.read(reinterpret_cast<char*>(segments.data()),
                 static_cast<std::streamsize>(segments.size() * sizeof(Elf64_Phdr))))
        return std::nullopt;
    // Addresses in the dynamic section are virtual: find the file offset of each.
    auto file_offset = [&](uint64_t address) -> std::optional<uint64_t> {
        for (const Elf64_Phdr& segment : segments)
            if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
                address < segment.p_vaddr + segment.p_filesz)
                return segment.p_offset + (address - segment.p_vaddr);
        return std::nullopt;
    };
    std::vector<Elf64_Dyn> dynamic;
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_DYNAMIC)
            continue;
        dynamic.resize(segment.p_filesz / sizeof(Elf64_Dyn));
        in.seekg(static_cast<std::streamoff>(segment.p_offset));
        if (!in.read(reinterpret_cast<char*>(dynamic.data()),
                     static_cast<std::streamsize>(dynamic.size() * sizeof(Elf64_Dyn))))
            return std::nullopt;
    }
    std::optional<uint64_t> strings;
    std::vector<uint64_t> entries;
    for (const Elf64_Dyn& entry : dynamic) {
        if (entry.d_tag == DT_NULL)
            break;
        if (entry.d_tag == DT_STRTAB)
            strings = file_offset(entry.d_un.d_ptr);
        else if (entry.d_tag == DT_RUNPATH || entry.d_tag == DT_RPATH)
            entries.push_back(entry.d_un.d_val);
    }
    std::vector<std::string> result;
    for (const uint64_t entry : entries) {
        if (!strings)
            return std::nullopt;
        in.seekg(static_cast<std::streamoff>(*strings + entry));
        std::string text;
        if (!std::getline(in, text, '\0'))
            return std::nullopt;
        result.push_back(text);
    }
    return result;
}

// The entries of a run path that make the loader look where it must not.
std::vector<std::string> unsafe_entries(const std::string& run_path) {
    std::vector<std::string> unsafe;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(run_path.find(':', start), run_path.size());
        const std::string entry = run_path.substr(start, end - start);
        const bool origin = entry == "$ORIGIN" || entry.starts_with("$ORIGIN/") || entry == "${ORIGIN}" ||
                            entry.starts_with("${ORIGIN}/");
        if (entry.empty() || (!origin && entry.front() != '/'))
            unsafe.push_back(entry);
        if (end == run_path.size())
            return unsafe;
        start = end + 1;
    }
}

// Every ELF program and shared object under `root` (files that tests make while
// they run, under `skipped`, aside) and its run paths.
std::map<std::string, std::vector<std::string>> run_paths_under(const fs::path& root,
                                                                const std::vector<fs::path>& skipped = {}) {
    std::map<std::string, std::vector<std::string>> found;
    std::error_code error;
    for (auto it =
             fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        if (it->is_directory(error)) {
            // Object files have no run path, and other tests write below `skipped`.
            if (it->path().filename() == "CMakeFiles" ||
                std::find(skipped.begin(), skipped.end(), it->path()) != skipped.end())
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(error) || it->is_symlink(error))
            continue;
        if (std::optional<std::vector<std::string>> paths = run_paths_of(it->path()))
            found[fs::relative(it->path(), root).string()] = *paths;
    }
    return found;
}

void expect_only_safe_entries(const std::map<std::string, std::vector<std::string>>& run_paths) {
    for (const auto& [file, paths] : run_paths)
        for (const std::string& run_path : paths)
            for (const std::string& entry : unsafe_entries(run_path))
                ADD_FAILURE() << file << " has the run path [" << run_path << "], whose entry \"" << entry
                              << "\" names the current folder or one relative to it";
}

// The one run path of a file, or what it has instead.
std::string run_path_of(const std::map<std::string, std::vector<std::string>>& run_paths,
                        const std::string& file) {
    const auto found = run_paths.find(file);
    if (found == run_paths.end())
        return "(not found)";
    return found->second.size() == 1 ? found->second.front()
                                     : "(" + std::to_string(found->second.size()) + " run paths)";
}

const std::string libdir = PENNORA_LIBDIR;
const std::string module_dir = libdir + "/" + PENNORA_MODULE_DIR_NAME;

// The check itself: a run path of the padded kind that the build once made
// must fail it.
TEST(RunPaths, AnEmptyOrRelativeEntryIsUnsafe) {
    for (const char* bad :
         {"", ":", "$ORIGIN/../lib:", "::::", ".", "lib", "./lib", "$ORIGINAL/lib", "/usr/lib::/lib"})
        EXPECT_FALSE(unsafe_entries(bad).empty()) << bad;
    for (const char* good : {"$ORIGIN/../lib", "$ORIGIN", "${ORIGIN}/..", "/usr/lib:$ORIGIN/.."})
        EXPECT_TRUE(unsafe_entries(good).empty()) << good;
}

TEST(RunPaths, EveryFileTheBuildMakesLooksOnlyBesideItselfOrInAbsoluteFolders) {
    const fs::path build = PENNORA_BINARY_DIR;
    const auto run_paths = run_paths_under(build, {build / "tests" / "banner" / "installation"});
    EXPECT_EQ(run_path_of(run_paths, "bin/pennora"), "$ORIGIN/../" + libdir);
    EXPECT_EQ(run_path_of(run_paths, "bin/pennora-shot"), "$ORIGIN/../" + libdir);
    EXPECT_EQ(run_path_of(run_paths, module_dir + "/msimg32.so"), "$ORIGIN/..");
    EXPECT_EQ(run_path_of(run_paths, module_dir + "/pennora-access.so"), "$ORIGIN/..");
    expect_only_safe_entries(run_paths);
}

TEST(RunPaths, TheInstalledFilesLookOnlyBesideThemselves) {
    std::string pattern = (fs::temp_directory_path() / "pn-runpath-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path prefix = pattern;
    const std::string command = std::string("\"") + CMAKE_COMMAND + "\" --install \"" + PENNORA_BINARY_DIR +
                                "\" --prefix \"" + prefix.string() + "\" >/dev/null";
    const int installed = std::system(command.c_str());
    const auto run_paths = run_paths_under(prefix);
    std::error_code ignored;
    fs::remove_all(prefix, ignored);
    ASSERT_EQ(installed, 0) << command;
    EXPECT_EQ(run_path_of(run_paths, "bin/pennora"), "$ORIGIN/../" + libdir);
    EXPECT_EQ(run_path_of(run_paths, "bin/pennora-shot"), "$ORIGIN/../" + libdir);
    EXPECT_EQ(run_path_of(run_paths, module_dir + "/msimg32.so"), "$ORIGIN/..");
    EXPECT_EQ(run_path_of(run_paths, module_dir + "/pennora-access.so"), "$ORIGIN/..");
    expect_only_safe_entries(run_paths);
}

// The planted folder holds libraries under the names of the SDL library, the X
// library and the C++ run time that end the program as soon as they are loaded.
// A program started from there must run as anywhere else.
TEST(RunPaths, LibrariesInTheFolderAProgramStartsFromAreNotLoaded) {
    ASSERT_TRUE(fs::exists(fs::path(PLANTED_DIR) / "libSDL2-2.0.so.0"));
    const std::string shot = std::string(PENNORA_BINARY_DIR) + "/bin/pennora-shot";
    const std::string picture = ::testing::TempDir() + "pn-runpath-" + std::to_string(getpid()) + ".png";
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, PLANTED_DIR);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<std::string> args{shot, "--window", "-o", picture};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, shot.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    ASSERT_EQ(spawned, 0);
    std::string errors;
    char buffer[512];
    ssize_t got;
    while ((got = read(output[0], buffer, sizeof buffer)) > 0)
        errors.append(buffer, static_cast<size_t>(got));
    close(output[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(errors.find("planted library loaded"), std::string::npos) << errors;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << errors;
    EXPECT_TRUE(fs::exists(picture));
    fs::remove(picture);
}

} // namespace
