// Text output and measurement: 8-bit text in the platform's code page
// (code_pages.h), rendered with the font selected into the device context.
//
// Every character draws and measures as something: controls and the code
// page's unassigned bytes show the face's missing-glyph box with a real
// advance. A character the selected face lacks is drawn from the face that
// fontconfig names first for it in the same style, on the same baseline.
// Under a double-byte page or UTF-8 a character is all of its bytes, drawn
// once with one advance. Text holding Arabic or Hebrew is ordered and shaped
// as a whole (the first strong letter sets its direction), so its letters
// join; ExtTextOutA's spacing does not move shaped glyphs. Widths are whole
// pixels. GetCharWidthA gives each byte alone: under a single-byte page
// exactly the advance TextOutA moves by; a lead byte of a double-byte page,
// or a byte of UTF-8 above 0x7F, stands for no character alone and reports
// the missing-glyph box's width, as every byte without a character does. With the default alignment the
// reference point is the top-left corner of the first character cell, a corner between pixels: upright, the
// cell covers x in [x, x + width), y in [y, y + height); at escapement 900 (reading upwards) x in [x, x +
// height), y in [y - width, y); at -900 (reading downwards) x in [x - height, x), y in [y, y + width). Turned
// text is the upright pixels turned about that corner. None of the calls changes the context's font, colours
// or background mode; TA_UPDATECP moves the current position.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>
#include <string>
#include <string_view>

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx);
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths);
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// UTF-8 text in the code page, converted as the desktop converts what the user
// types: appends the bytes to `out` and returns TRUE. At the first character the
// code page lacks, or the first byte that opens no well-formed UTF-8 sequence, it
// stops with FALSE: `out` has the bytes before it, and `stop` (when given) says
// where it is and what.
struct PnUtf8Stop {
    size_t offset = 0;      // of its first byte in the UTF-8 text
    size_t length = 0;      // its bytes: the character's, or the one malformed byte
    char32_t character = 0; // the character the code page lacks; 0 for a malformed byte
};
BOOL PnCodePageFromUtf8(std::string_view utf8, std::string& out, PnUtf8Stop* stop = nullptr);

#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define GetCharWidth GetCharWidthA
#define GetTextMetrics GetTextMetricsA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define DrawText DrawTextA

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

#define DT_EXTERNALLEADING 0x00000200

// tmPitchAndFamily bits. TMPF_FIXED_PITCH set means a variable-pitch font.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
