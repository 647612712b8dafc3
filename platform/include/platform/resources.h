// The platform's resources: finding and loading them from a module's compiled
// resource blob (the standard binary resource format, as the resource compiler
// writes it). An executable's blob is embedded at build time and attached to its
// module at start-up by PnRegisterModuleResources.
#pragma once

#include <cstddef>

#include <platform/wintypes.h>
#include <platform/winconst.h>

#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_FONTDIR MAKEINTRESOURCEA(7)
#define RT_FONT MAKEINTRESOURCEA(8)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_DLGINIT MAKEINTRESOURCEA(240)

// The platform's own cursors and icons, for LoadCursorA and LoadIconA with a null module.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_INFORMATION IDI_ASTERISK

// Attaches a compiled resource blob to a module; a null module means the
// executable itself, as does the executable's own module handle. The bytes are
// copied, unless they lie in a read-only part of the executable's own image,
// which stays unchanged for as long as the process runs: they are read there.
// FALSE (and nothing attached) when the blob is not a well-formed resource
// file. A second blob replaces the first and releases it, as unloading the
// module would: resource handles found in it find nothing any more
// (LoadResource gives null, SizeofResource 0), pointers LockResource or
// LoadStringA gave into it must not be used again, and the shared icons and
// cursors loaded from it are destroyed, so their handles are stale. Bitmaps and
// unshared icons belong to the caller and stay.
BOOL PnRegisterModuleResources(HMODULE module, const void* data, size_t size);

// `name` and `type` are strings or MAKEINTRESOURCE values; "#123" names the ordinal 123.
// A null module is the executable.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

// Copies the string, cut to `buffer_max` - 1 bytes, and its zero into `buffer` and
// returns the number of bytes copied before the zero; 0 when the string is missing. With `buffer_max` 0,
// `*buffer` receives a read-only pointer to the string's bytes (not zero-terminated) and the length is
// returned.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int buffer_max);

// Icons, bitmaps and cursors of a module, or of the platform with a null module
// (IDI_*, IDC_*). LoadIconA and LoadCursorA hand out shared handles: one per
// resource, alive for the process, which DestroyIcon leaves alone.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// A new bitmap that the caller deletes.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
// IMAGE_BITMAP, IMAGE_ICON or IMAGE_CURSOR. A size of 0 means the system's size
// with LR_DEFAULTSIZE and the resource's first image's size without. An icon or
// cursor is shared with LR_SHARED and otherwise destroyed by the caller; a
// bitmap always belongs to the caller. An image stored at another size than
// asked for keeps its own size (drawing at a size scales it).
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);

// The framework's resource module: where the application's resources are found;
// the executable's module (GetModuleHandleA(nullptr)) until another is set.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);
