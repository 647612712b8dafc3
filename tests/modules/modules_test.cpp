#include <gtest/gtest.h>

#include <platform/diagnostics.h>
#include <platform/modules.h>

#include <elf.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this. The last test reads it to build the child's
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The two builds of the test module answer 1 and 2, so 0 is free to mean that the entry point was
// not found.
int identity_of(HMODULE module) {
    auto entry = reinterpret_cast<int (*)()>(GetProcAddress(module, "PnTestModuleIdentity"));
    return entry ? entry() : 0;
}

// A private folder (mode 0700) that goes away with the test. It is made in the
// build tree, not in /tmp: a module under a folder that everybody may write is
// refused whatever the modes below it.
struct TemporaryFolder {
    fs::path path;
    TemporaryFolder() {
        std::string pattern = (fs::path(PN_TEST_SCRATCH_DIR) / "pn-modules-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, ignored);
        fs::remove_all(path, ignored);
    }
};

TEST(Modules, BareNameIsFoundInTheModuleFolderWhateverItsCase) {
    // The tests compare with this count and not with zero, so modules that were already live do
    // not matter.
    const size_t modules_before = PnLiveObjects(pn::ObjectKind::Module);
    // Four spellings of one file: its exact name, two with the extension .dll in different case,
    // and one with no extension at all.
    for (const char* name : {"PnTestMod.so", "PNTESTMOD.DLL", "pntestmod.dll", "PnTestMod"}) {
        HMODULE module = LoadLibraryA(name);
        ASSERT_NE(module, nullptr) << name;
        EXPECT_EQ(identity_of(module), 1) << name;
        EXPECT_TRUE(FreeLibrary(module));
    }
    // Each pass paired one load with one free, so no reference may remain.
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Module), modules_before);
    for (const char* name : {"PnTestMod.exe", "NoSuchModule.dll", "", "PnTestMod.so.1"})
        EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST(Modules, CountsReferencesAndUnloadsAtZero) {
    const size_t modules_before = PnLiveObjects(pn::ObjectKind::Module);
    HMODULE first = LoadLibraryA("PNTESTMOD.DLL");
    HMODULE second = LoadLibraryA(PN_TEST_MODULE_PATH); // the same file by its path
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Two loads of one file make one live module with two references, not two modules.
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Module), modules_before + 1);
    // This lookup takes no reference: the two FreeLibrary calls below match the two loads and are
    // enough to unload the module.
    EXPECT_EQ(GetModuleHandleA("pntestmod.dll"), first);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(identity_of(first), 1); // one reference is left
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Module), modules_before);
    // The handle is stale now: refused, never followed.
    EXPECT_EQ(GetProcAddress(first, "PnTestModuleIdentity"), nullptr);
    // Freeing once too often must fail and not push a count below zero.
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandleA("pntestmod.dll"), nullptr);
}

TEST(Modules, EntryPointsThatDoNotExist) {
    HMODULE module = LoadLibraryA("PNTESTMOD.DLL");
    ASSERT_NE(module, nullptr);
    // The gradient module has an entry of this name, but this module does not, so the lookup must
    // not find it elsewhere.
    EXPECT_EQ(GetProcAddress(module, "GradientFill"), nullptr);
    EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr); // no entries by ordinal
    EXPECT_EQ(GetProcAddress(nullptr, "PnTestModuleIdentity"), nullptr);
    // No load returned this value. A plain null is expected, so the handle has to be checked
    // against known modules before it is used as a pointer.
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(uintptr_t{0x1234560}), "PnTestModuleIdentity"),
              nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, TheExecutableHasAFixedModule) {
    HMODULE executable = GetModuleHandleA(nullptr);
    ASSERT_NE(executable, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), executable);
    // Success is reported although nothing is released: the next line finds the same handle again.
    EXPECT_TRUE(FreeLibrary(executable)); // never unloaded
    EXPECT_EQ(GetModuleHandleA(nullptr), executable);
    // The executable module reaches what was loaded with the program.
    EXPECT_NE(GetProcAddress(executable, "getenv"), nullptr);
}

TEST(Modules, RelativePathsAreRefusedAndAbsoluteOnesLoadThatFile) {
    // Same file name as the module folder's copy, but built to answer 2.
    const std::string decoy = std::string(PN_TEST_DECOY_DIR) + "/PnTestMod.so";
    // A name with a folder or drive part that is not a full path: with slashes, with backslashes,
    // and with a drive letter but no root.
    for (const char* name : {"./PnTestMod.so", "decoy/PnTestMod.so", "..\\PnTestMod.dll", "C:PnTestMod.dll"})
        EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
    HMODULE module = LoadLibraryA(decoy.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(identity_of(module), 2);
    // This load takes a reference of its own and its handle is not kept. The next line gets the
    // handle back to release it.
    EXPECT_NE(module, LoadLibraryA("PNTESTMOD.DLL"));
    // The module was loaded by bare name and is looked up here by its full path; both must lead to
    // the same entry.
    EXPECT_TRUE(FreeLibrary(GetModuleHandleA(PN_TEST_MODULE_PATH)));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, AFileOrFolderThatOthersMayWriteIsRefused) {
    TemporaryFolder folder;
    const fs::path copy = folder.path / "PnTestMod.so";
    fs::copy_file(PN_TEST_MODULE_PATH, copy);
    // One combination of modes for the file and its folder, and whether the load must succeed.
    struct Case {
        fs::perms file;
        fs::perms folder;
        bool loads;
    };
    using P = fs::perms;
    // The first row is the control: it shows that the copy loads when nothing is wrong. The second
    // and third open only the file, the last two only the folder, so a refusal has one cause.
    const Case cases[] = {
        {P::owner_read | P::owner_write, P::owner_all, true},
        {P::owner_read | P::owner_write | P::group_write, P::owner_all, false},
        {P::owner_read | P::owner_write | P::others_write, P::owner_all, false},
        {P::owner_read | P::owner_write, P::owner_all | P::group_write, false},
        {P::owner_read | P::owner_write, P::all | P::sticky_bit, false}, // a shared folder such as /tmp
    };
    for (const Case& c : cases) {
        // Both modes are set in every round, so nothing carries over from the case before.
        fs::permissions(copy, c.file);
        fs::permissions(folder.path, c.folder);
        HMODULE module = LoadLibraryA(copy.c_str());
        EXPECT_EQ(module != nullptr, c.loads)
            << static_cast<int>(c.file) << " in " << static_cast<int>(c.folder);
        // Freed before the next round, so that each case is a fresh load and not another reference
        // to a module already mapped.
        if (module)
            FreeLibrary(module);
    }
}

// Whoever may write a folder above the module's may put another folder, holding
// another module, in its place; the sticky bit of a shared folder such as /tmp
// does not stop that for a name its owner has not taken yet.
TEST(Modules, AFolderAboveTheModulesThatOthersMayWriteIsRefused) {
    TemporaryFolder parent;
    const fs::path folder = parent.path / "modules";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    const fs::path copy = folder / "PnTestMod.so";
    fs::copy_file(PN_TEST_MODULE_PATH, copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        fs::perms parent;
        bool loads;
    };
    using P = fs::perms;
    const Case cases[] = {
        {P::owner_all, true},
        {P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec, true},
        {P::all, false},
        {P::all | P::sticky_bit, false},
        {P::owner_all | P::group_all, false},
        {P::owner_all | P::others_write | P::others_exec | P::sticky_bit, false},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        fs::permissions(parent.path, c.parent);
        HMODULE module = LoadLibraryA(copy.c_str());
        EXPECT_EQ(module != nullptr, c.loads) << std::oct << static_cast<int>(c.parent);
        if (module)
            FreeLibrary(module);
    }
    // A refusal is told, once for the file, naming the folder at fault: a
    // program that goes on without the module would otherwise change silently.
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string line = "pennora: not loading the module " + fs::canonical(copy).string() +
                             ": others may write the folder " + fs::canonical(parent.path).string();
    EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_EQ(told.find(line), told.rfind("pennora: not loading")) << "told more than once: " << told;
}

// Where the last byte that the loader maps from a 64-bit shared object ends.
uint64_t end_of_segments(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Zeroed, so that a file too short for a header yields no segments and not random counts.
    Elf64_Ehdr header{};
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    in.seekg(static_cast<std::streamoff>(header.e_phoff));
    in.read(reinterpret_cast<char*>(segments.data()),
            static_cast<std::streamsize>(segments.size() * sizeof(Elf64_Phdr)));
    // The furthest end counts, whatever the order of the segments. p_filesz is used and not
    // p_memsz, because memory beyond the file's bytes is zero-filled and needs nothing from the
    // file. A segment at offset 8192 with 256 bytes in the file ends at 8448.
    uint64_t end = 0;
    for (const Elf64_Phdr& segment : segments)
        end = std::max<uint64_t>(end, segment.p_offset + segment.p_filesz);
    // A failed read gives 0, which the caller's check against 12288 turns into a test failure.
    return in ? end : 0;
}

// A gradient module cut short, as a failed copy or a full disk leaves it, would
// be mapped past its end and kill the process at its first touch. It is refused
// as if it were not there; cut after its last segment it is still whole.
TEST(Modules, AModuleCutShortIsRefusedAsIfItWereMissing) {
    TemporaryFolder folder;
    const fs::path copy = folder.path / "msimg32.so";
    const uint64_t whole = fs::file_size(PN_GRADIENT_MODULE_PATH);
    const uint64_t segments = end_of_segments(PN_GRADIENT_MODULE_PATH);
    // The largest fixed size in the table is 12288, so this makes sure that each of those sizes
    // really cuts into a segment.
    ASSERT_GT(segments, 12288u);
    // Otherwise resize_file would lengthen the copy with zeros in the case meant to end right
    // after the last segment.
    ASSERT_LE(segments, whole);
    const size_t modules_before = PnLiveObjects(pn::ObjectKind::Module);
    EXPECT_EQ(LoadLibraryA(copy.c_str()), nullptr); // missing
    struct Case {
        uint64_t size;
        bool loads;
    };
    // 63 and 64 lie on both sides of a complete ELF header of 64 bytes, and 64 is still refused
    // because the segments are gone. The pair segments - 1 and segments finds the exact border.
    const Case cases[] = {
        {0, false},    {1, false},     {63, false},           {64, false},      {1024, false}, {4096, false},
        {8192, false}, {12288, false}, {segments - 1, false}, {segments, true}, {whole, true}};
    for (const Case& c : cases) {
        // The round before left the copy shortened, so the full file is put back before it is cut
        // again.
        fs::copy_file(PN_GRADIENT_MODULE_PATH, copy, fs::copy_options::overwrite_existing);
        fs::resize_file(copy, c.size);
        HMODULE module = LoadLibraryA(copy.c_str());
        EXPECT_EQ(module != nullptr, c.loads) << c.size << " of " << whole << " bytes";
        if (module) {
            // A load that succeeds must give a usable module, so an entry point is looked up as
            // well.
            EXPECT_NE(GetProcAddress(module, "GradientFill"), nullptr);
            FreeLibrary(module);
        } else {
            // A refused file must not stay registered under its path.
            EXPECT_EQ(GetModuleHandleA(copy.c_str()), nullptr);
        }
        EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Module), modules_before) << c.size;
    }
}

TEST(Modules, AFileThatIsNoSharedObjectOfThisMachineIsRefused) {
    TemporaryFolder folder;
    const fs::path copy = folder.path / "PnTestMod.so";
    std::ifstream in(PN_TEST_MODULE_PATH, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that the offsets below, which all lie in the header, are inside the string.
    ASSERT_GT(original.size(), sizeof(Elf64_Ehdr));
    // Byte offset and the value written there: the magic, the class, the kind of
    // file (a program, not a library), the machine, the size of a program header.
    const std::pair<size_t, char> damages[] = {{0, 'X'},
                                               {EI_CLASS, ELFCLASS32},
                                               {offsetof(Elf64_Ehdr, e_type), ET_EXEC},
                                               {offsetof(Elf64_Ehdr, e_machine), EM_ARM},
                                               {offsetof(Elf64_Ehdr, e_phentsize), 1}};
    // Each round starts from the untouched bytes, so exactly one field is wrong. For the 16-bit
    // fields the offset is that of the low byte on a little-endian machine.
    for (const auto& [offset, value] : damages) {
        std::string damaged = original;
        damaged[offset] = value;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the load.
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_EQ(LoadLibraryA(copy.c_str()), nullptr) << "byte " << offset;
    }
    // Ten bytes of text, shorter than an ELF header and without its magic.
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << "#!/bin/sh\n";
    EXPECT_EQ(LoadLibraryA(copy.c_str()), nullptr);
}

// The module file and every folder on its way belong to root or to the user
// running the program; a link may lead out of its folder only to such a place,
// and only from such a folder. Making files of another owner takes root.
TEST(Modules, AFileOrFolderOfAnotherOwnerIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    // The test runs as root here, so a user id other than 0 counts as a stranger.
    constexpr uid_t kStranger = 4242;
    TemporaryFolder folder;
    const fs::path inner = folder.path / "inner";
    const fs::path elsewhere = folder.path / "elsewhere";
    fs::create_directories(inner / "deeper");
    fs::create_directories(elsewhere);
    // Sets the mode outright, so that a loose umask cannot leave a folder writable by others and
    // cause a refusal for the wrong reason.
    for (const fs::path& dir : {inner, inner / "deeper", elsewhere})
        fs::permissions(dir, fs::perms::owner_all);
    const fs::path file = inner / "deeper" / "PnTestMod.so";
    fs::copy_file(PN_TEST_MODULE_PATH, file);
    const fs::path link = elsewhere / "PnTestMod.so";
    // The link stands in one folder and its target in another, so the two can change owner
    // separately.
    fs::create_symlink(file, link);
    // One path handed to the stranger, the path then loaded, and the expected outcome.
    struct Case {
        const char* what;
        fs::path owned_by_stranger; // empty: nothing
        fs::path loaded;
        bool loads;
    };
    const Case cases[] = {
        {"all ours", {}, file, true},
        {"a link to our file from our folder", {}, link, true},
        {"the file", file, file, false},
        {"its folder", inner / "deeper", file, false},
        {"a folder above it", inner, file, false},
        {"the folder the link leads through", inner, link, false},
        {"the folder holding the link", elsewhere, link, false},
    };
    for (const Case& c : cases) {
        if (!c.owned_by_stranger.empty()) {
            // lchown changes the named entry itself and would not follow a link.
            ASSERT_EQ(lchown(c.owned_by_stranger.c_str(), kStranger, kStranger), 0);
        }
        HMODULE module = LoadLibraryA(c.loaded.c_str());
        EXPECT_EQ(module != nullptr, c.loads) << c.what;
        if (module) {
            EXPECT_EQ(identity_of(module), 1) << c.what;
            FreeLibrary(module);
        }
        if (!c.owned_by_stranger.empty()) {
            // Back to root, so that the next case has at most one foreign owner.
            ASSERT_EQ(lchown(c.owned_by_stranger.c_str(), 0, 0), 0);
        }
    }
}

// Runs in a child process whose current directory and LD_LIBRARY_PATH both hold
// the decoy: the bare name must still reach the module folder's copy.
TEST(Modules, DecoyInTheCurrentDirectoryAndLibraryPathIsIgnored) {
    // The child gets this variable from the parent below. It must return here, or it would start a
    // child of its own.
    if (std::getenv("PN_MODULES_CHILD")) {
        HMODULE module = LoadLibraryA("PNTESTMOD.DLL");
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(identity_of(module), 1);
        FreeLibrary(module);
        return;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(PN_TEST_DECOY_DIR);
    // LD_LIBRARY_PATH has to be in place when a program starts, because the dynamic linker reads
    // it then. That is why a new process is needed.
    std::vector<std::string> environment{"PN_MODULES_CHILD=1",
                                         std::string("LD_LIBRARY_PATH=") + PN_TEST_DECOY_DIR};
    // The parent's own LD_LIBRARY_PATH is left out, so the child sees one value only. The compared
    // prefix is 16 characters long, with the equals sign.
    for (char** entry = environ; *entry; ++entry)
        if (std::string_view(*entry).substr(0, 16) != "LD_LIBRARY_PATH=")
            environment.push_back(*entry);
    // Filled only after the list of strings is complete: growing that list could move the strings
    // and leave these pointers dangling.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // The target is a full path, so it still names this program after the change of folder.
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=Modules.DecoyInTheCurrentDirectoryAndLibraryPathIsIgnored";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data());
    // Restored before the first assertion, so a failed spawn does not leave later tests in the
    // decoy folder.
    fs::current_path(previous);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child exits with 0 only if its own assertions held.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child loaded the decoy or failed";
}

} // namespace
