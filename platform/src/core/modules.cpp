// Modules over real shared objects. Every file is opened by an absolute path that
// the platform chose itself, so neither the current directory nor a search path
// from the environment ever decides which code gets loaded; the checks on the
// file's and its folder's permissions refuse a library that someone else could
// have put there.
#include <platform/modules.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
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

// Nobody but the owner may write the file or the folder holding it.
bool safe_to_load(const std::string& path, struct stat& file) {
    if (stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
        return false;
    if (file.st_mode & (S_IWGRP | S_IWOTH))
        return false;
    struct stat folder {};
    if (stat(directory_of(path).c_str(), &folder) != 0)
        return false;
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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
    if (!safe_to_load(resolved, file))
        return nullptr;
    for (Module* module : loaded()) {
        if (module->device == file.st_dev && module->inode == file.st_ino) {
            ++module->references;
            return make_handle<HMODULE>(module->handle);
        }
    }
    void* library = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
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
