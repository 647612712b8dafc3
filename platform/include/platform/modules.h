// The platform's modules: shared objects loaded at run time. A bare name such as
// "MSIMG32.DLL" is looked up only in the installation's own module folder, the
// folder `pennora-modules` beside libpennora-platform.so, without regard to case,
// and "NAME.DLL" also matches a file NAME.so; never in the current directory nor in
// any folder that the environment names. A name with a relative folder is refused;
// an absolute path loads that file. A file that others may write, or that lies in
// a folder that others may write, is refused: nobody can plant a library there.
#pragma once

#include <platform/wintypes.h>

// The same file loaded twice gives the same handle, counted; null on failure.
HMODULE LoadLibraryA(LPCSTR name);
// Null for an unknown handle or a missing entry point.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Unloads when the count reaches zero. FALSE for an unknown handle.
BOOL FreeLibrary(HMODULE module);
// Null name: the executable's own module, a fixed handle that its resources
// attach to. Otherwise a module already loaded under that name (no count taken).
HMODULE GetModuleHandleA(LPCSTR name);
// The file a module was loaded from ("" for the executable's own module, whose
// name the platform does not need); returns the length copied, 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
