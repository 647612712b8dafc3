// The 8-bit code page every "A" function of the platform speaks, and the
// conversions between it and UTF-16.
//
// The page is chosen at start: PENNORA_CODE_PAGE, when it names a page served
// below, sets it outright (65001 is UTF-8); otherwise the first of LC_ALL,
// LC_CTYPE and LANG that is set picks it by language and country (pl_PL 1250,
// ru_RU 1251, el_GR 1253, tr_TR 1254, he_IL 1255, ar_* 1256, lt/lv/et 1257,
// vi_VN 1258, th_TH 874, ja_JP 932, zh_CN 936, ko_KR 949, zh_TW 950); C, POSIX
// and every other language get 1252. A locale's codeset does not choose UTF-8.
//
// Under a double-byte page (932, 936, 949, 950) a lead byte and the byte after
// it are one character; under 65001 a UTF-8 sequence is. Drawing, measuring and
// the edit control work in whole characters.
#pragma once

#include <platform/wintypes.h>

typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef BOOL* LPBOOL;

#define CP_ACP 0
#define CP_UTF8 65001

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

// MultiByteToWideChar: fail on a byte sequence that stands for no character.
#define MB_ERR_INVALID_CHARS 0x00000008
// WideCharToMultiByte: fail on a character the page lacks (65001 only).
#define WC_ERR_INVALID_CHARS 0x00000080

struct CPINFO {
    UINT MaxCharSize;                  // 1 single-byte, 2 double-byte, 4 UTF-8
    BYTE DefaultChar[MAX_DEFAULTCHAR]; // "?"
    BYTE LeadByte[MAX_LEADBYTES];      // inclusive ranges in pairs, ended by 0, 0
};
typedef CPINFO* LPCPINFO;

UINT GetACP();
// Any served page, or CP_ACP for the one in force. FALSE for one not served.
BOOL GetCPInfo(UINT code_page, LPCPINFO info);
BOOL IsValidCodePage(UINT code_page);
// FALSE under single-byte pages and 65001.
BOOL IsDBCSLeadByte(BYTE byte);
BOOL IsDBCSLeadByteEx(UINT code_page, BYTE byte);

// The next character; at the terminating zero, the zero itself.
LPSTR CharNextA(LPCSTR text);
// The character before `current`, found by reading from `start`; `start`
// itself when `current` is at or before it.
LPSTR CharPrevA(LPCSTR start, LPCSTR current);

// In place, character by character: a double-byte character is left as it
// is, and so is any character whose other case the page lacks.
LPSTR CharUpperA(LPSTR text);
LPSTR CharLowerA(LPSTR text);
DWORD CharUpperBuffA(LPSTR text, DWORD length);
DWORD CharLowerBuffA(LPSTR text, DWORD length);
int lstrcmpiA(LPCSTR left, LPCSTR right);

// A count of -1 takes the text up to and including its terminating zero. With
// an output size of 0 they return the size needed; 0 means failure (a size too
// small, a page not served, or what the flags forbid). A byte sequence with no
// character becomes U+FFFD; a character the page lacks becomes the default
// character ('?' unless `default_char` is given) and sets `used_default`.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int count, LPWSTR out, int out_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int count, LPSTR out, int out_size,
                        LPCSTR default_char, LPBOOL used_default);

// Sets the page in force, before any window or font is made (a tool's
// --code-page option); FALSE, and nothing changed, for a page not served.
BOOL PnSetCodePage(UINT code_page);
