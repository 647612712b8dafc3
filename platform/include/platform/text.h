// Text output and measurement: 8-bit text in the platform's code page
// (Windows-1252), rendered with the font selected into the device context.
//
// Every byte draws and measures as something: controls and the code page's
// unassigned bytes show the face's missing-glyph box with a real advance. Widths
// are whole pixels, and GetCharWidthA reports exactly the advance TextOutA moves
// by. With the default alignment the reference point is the top-left corner of
// the first character cell, a corner between pixels: upright, the cell covers
// x in [x, x + width), y in [y, y + height); at escapement 900 (reading upwards)
// x in [x, x + height), y in [y - width, y); at -900 (reading downwards)
// x in [x - height, x), y in [y, y + width). Turned text is the upright pixels
// turned about that corner. None of the calls changes the context's font,
// colours or background mode; TA_UPDATECP moves the current position.
#pragma once

#include <platform/wintypes.h>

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
