// Modules over real shared objects. Every file is opened by an absolute path that
// the platform chose itself, so neither the current directory nor a search path
// from the environment ever decides which code gets loaded. A library is loaded
// only when nobody but root and the user running the program could have put it
// there, and only when it is a whole shared object: the loader maps a file cut
// short past its end, and the first touch of a missing page kills the process.
#include <platform/modules.h>

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/handle_table.h"

namespace pn::core {

namespace {

struct Module {
    std::string path; // absolute, symbolic links resolved; empty for the executable
    void* library = nullptr;
    dev_t device = 0;
    ino_t inode = 0;
    int references = 0;
    uintptr_t handle = 0;
};

std::vector<Module*>& loaded() {
    static std::vector<Module*> modules;
    return modules;
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool ends_with(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The lower-case file names a bare module name may be stored under: "NAME.DLL"
// as NAME.dll or NAME.so, a name without an extension as if it ended in ".dll".
std::vector<std::string> file_names_for(std::string_view name) {
    std::string wanted = lower(name);
    if (wanted.find('.') == std::string::npos)
        wanted += ".dll";
    std::vector<std::string> names{wanted};
    if (ends_with(wanted, ".dll"))
        names.push_back(wanted.substr(0, wanted.size() - 4) + ".so");
    return names;
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where this library itself was loaded from decides the module folder, so a
// build tree and an installation each find their own modules.
std::string module_folder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&file_names_for), &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return {};
    return directory_of(resolved) + "/" PENNORA_MODULE_DIR_NAME;
}

std::string find_in_module_folder(std::string_view name) {
    const std::string folder = module_folder();
    if (folder.empty())
        return {};
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return {};
    const std::vector<std::string> wanted = file_names_for(name);
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(directory)) {
        const std::string entry_name = entry->d_name;
        if (std::find(wanted.begin(), wanted.end(), lower(entry_name)) != wanted.end())
            matches.push_back(entry_name);
    }
    closedir(directory);
    if (matches.empty())
        return {};
    // Several spellings of one name: the choice must not depend on the order the
    // folder lists them in.
    std::sort(matches.begin(), matches.end());
    return folder + "/" + matches.front();
}

bool trusted_owner(const struct stat& info) {
    return info.st_uid == 0 || info.st_uid == geteuid();
}

// Nobody but the folder's owner may add, remove or rename what is in it. A sticky
// folder such as /tmp is no exception: its sticky bit keeps others from removing
// the user's folder there, yet lets anyone who comes first take a name the user
// meant to create, so a path through it could lead to anybody's file.
bool others_may_write(const struct stat& info) {
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The folder holding a module and every folder above it belong to root or to the
// user and nobody else may write them, so nobody else can put another file, or
// another folder, in the module's place.
// `untrusted`, when given, names the first folder that is not.
bool trusted_folder(const std::string& folder, std::string* untrusted = nullptr) {
    for (std::string path = folder;; path = directory_of(path)) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !trusted_owner(info) ||
            others_may_write(info)) {
            if (untrusted)
                *untrusted = path;
            return false;
        }
        if (path == "/")
            return true;
    }
}

#if defined(__x86_64__)
constexpr int kNativeMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kNativeMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kNativeMachine = EM_386;
#elif defined(__arm__)
constexpr int kNativeMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kNativeMachine = EM_RISCV;
#else
constexpr int kNativeMachine = EM_NONE; // the loader checks the machine itself
#endif

constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kNativeData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

bool read_at(int fd, void* buffer, size_t size, uint64_t offset) {
    return pread(fd, buffer, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

bool within(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

// A shared object of this machine's kind whose header, program headers and
// every segment that comes from the file lie within the file's `size` bytes,
// with the dynamic section inside a loaded part of it. What lies after the last
// segment (section headers, debug information) the loader never reads.
bool whole_shared_object(int fd, uint64_t size) {
    ElfW(Ehdr) header{};
    if (size < sizeof header || !read_at(fd, &header, sizeof header, 0))
        return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kNativeClass ||
        header.e_ident[EI_DATA] != kNativeData || header.e_ident[EI_VERSION] != EV_CURRENT ||
        header.e_type != ET_DYN || header.e_version != EV_CURRENT ||
        (kNativeMachine != EM_NONE && header.e_machine != kNativeMachine))
        return false;
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 || header.e_phnum == PN_XNUM ||
        !within(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), size))
        return false;
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!read_at(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
        return false;
    bool loads = false;
    const ElfW(Phdr)* dynamic = nullptr;
    for (const ElfW(Phdr) & segment : segments) {
        if (segment.p_filesz && !within(segment.p_offset, segment.p_filesz, size))
            return false;
        if (segment.p_type == PT_DYNAMIC)
            dynamic = &segment;
        if (segment.p_type != PT_LOAD)
            continue;
        const uint64_t align = segment.p_align;
        if (segment.p_filesz > segment.p_memsz || (align & (align - 1)) != 0 ||
            (align > 1 && (segment.p_vaddr - segment.p_offset) % align != 0))
            return false;
        loads = true;
    }
    if (!loads || !dynamic)
        return false;
    // The loader reads the dynamic section from memory: it must be file bytes of
    // one loaded segment.
    return std::any_of(segments.begin(), segments.end(), [dynamic](const ElfW(Phdr) & segment) {
        return segment.p_type == PT_LOAD && dynamic->p_vaddr >= segment.p_vaddr &&
               within(dynamic->p_vaddr - segment.p_vaddr, dynamic->p_filesz, segment.p_filesz);
    });
}

// Decides about the file `resolved` (symbolic links resolved) that the caller
// named as `named`: the empty string when it may be loaded, else why not. The
// checks read the file through one descriptor, opened without following a
// link, so the permissions, the owner and the contents judged are those of one
// file. `file` is what was judged, for the caller to compare with what the
// loader then mapped.
std::string refusal_of(const std::string& named, const std::string& resolved, struct stat& file) {
    const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::string("it cannot be opened: ") + std::strerror(errno);
    std::string why;
    std::string untrusted;
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))
        why = "it is no ordinary file";
    else if (others_may_write(file) || !trusted_owner(file))
        why = "others may write it, or it belongs to another user";
    else if (!trusted_folder(directory_of(resolved), &untrusted))
        why = "others may write the folder " + untrusted + ", or it belongs to another user";
    // A link in one folder to a file in another: whoever may write the link's
    // folder decides which file it names.
    char link_folder[PATH_MAX];
    if (why.empty() && named != resolved &&
        (!realpath(directory_of(named).c_str(), link_folder) || !trusted_folder(link_folder, &untrusted)))
        why = "it is named through a link in " + untrusted + ", which others may write";
    if (why.empty() && !whole_shared_object(fd, static_cast<uint64_t>(file.st_size)))
        why = "it is no whole shared object of this machine";
    close(fd);
    return why;
}

// Says once for each file why it is not loaded: a module refused is otherwise
// indistinguishable from one that is missing, and a program that falls back
// without it (the banner draws its own gradient) would change without a word.
void tell_refusal(const std::string& file, const std::string& why) {
    static std::mutex told_lock;
    static std::set<std::string> told;
    std::lock_guard lock(told_lock);
    if (told.size() < 64 && told.insert(file).second)
        std::fprintf(stderr, "pennora: not loading the module %s: %s\n", file.c_str(), why.c_str());
}

Module* module_from(HMODULE handle) {
    return lookup<Module>(handle, ObjectKind::Module);
}

Module* executable_module() {
    static Module* executable = [] {
        auto* module = new Module;
        module->library = dlopen(nullptr, RTLD_NOW);
        module->handle = handles().add(ObjectKind::Module, module, Lifetime::Permanent);
        return module;
    }();
    return executable;
}

std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

HMODULE load_library(LPCSTR name) {
    if (!name || !*name)
        return nullptr;
    const std::string_view requested(name);
    std::string path;
    if (requested.front() == '/') {
        path = requested;
    } else if (requested.find_first_of("/\\:") != std::string_view::npos) {
        return nullptr; // a relative path would depend on the current directory
    } else {
        path = find_in_module_folder(requested);
        if (path.empty())
            return nullptr;
    }
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return nullptr;
    struct stat file {};
    if (const std::string why = refusal_of(path, resolved, file); !why.empty()) {
        tell_refusal(resolved, why);
        return nullptr;
    }
    for (Module* module : loaded()) {
        if (module->device == file.st_dev && module->inode == file.st_ino) {
            ++module->references;
            return make_handle<HMODULE>(module->handle);
        }
    }
    // The loader opens the file again by its path (so that it, and any report of
    // a sanitizer, names the module by it). Only root or the user could replace
    // the file in between, since the folders belong to them; a file that was
    // replaced all the same is not the one judged and is given back.
    void* library = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    struct stat mapped {};
    if (stat(resolved, &mapped) != 0 || mapped.st_dev != file.st_dev || mapped.st_ino != file.st_ino) {
        dlclose(library);
        return nullptr;
    }
    auto* module = new Module{resolved, library, file.st_dev, file.st_ino, 1, 0};
    module->handle = handles().add(ObjectKind::Module, module);
    if (!module->handle) {
        dlclose(library);
        delete module;
        return nullptr;
    }
    loaded().push_back(module);
    return make_handle<HMODULE>(module->handle);
}

FARPROC get_proc_address(HMODULE handle, LPCSTR name) {
    if (!name || IS_INTRESOURCE(name)) // entries by ordinal do not exist here
        return nullptr;
    Module* module = module_from(handle);
    if (!module || !module->library)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module->library, name));
}

BOOL free_library(HMODULE handle) {
    Module* module = module_from(handle);
    if (!module)
        return FALSE;
    if (module == executable_module())
        return TRUE;
    if (--module->references > 0)
        return TRUE;
    handles().remove(module->handle, ObjectKind::Module);
    std::erase(loaded(), module);
    dlclose(module->library);
    delete module;
    return TRUE;
}

HMODULE get_module_handle(LPCSTR name) {
    if (!name)
        return make_handle<HMODULE>(executable_module()->handle);
    if (!*name)
        return nullptr;
    const std::string_view requested(name);
    std::vector<std::string> wanted;
    if (requested.front() == '/') {
        char resolved[PATH_MAX];
        if (!realpath(name, resolved))
            return nullptr;
        for (Module* module : loaded())
            if (module->path == resolved)
                return make_handle<HMODULE>(module->handle);
        return nullptr;
    }
    wanted = file_names_for(requested);
    for (Module* module : loaded())
        if (std::find(wanted.begin(), wanted.end(), lower(base_name(module->path))) != wanted.end())
            return make_handle<HMODULE>(module->handle);
    return nullptr;
}

DWORD get_module_file_name(HMODULE handle, LPSTR buffer, DWORD size) {
    Module* module = module_from(handle);
    if (!module || !buffer || size == 0)
        return 0;
    const size_t length = std::min<size_t>(module->path.size(), size - 1);
    std::memcpy(buffer, module->path.data(), length);
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

} // namespace pn::core

HMODULE LoadLibraryA(LPCSTR name) {
    return pn::core::load_library(name);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    return pn::core::get_proc_address(module, name);
}

BOOL FreeLibrary(HMODULE module) {
    return pn::core::free_library(module);
}

HMODULE GetModuleHandleA(LPCSTR name) {
    return pn::core::get_module_handle(name);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    return pn::core::get_module_file_name(module, buffer, size);
}
