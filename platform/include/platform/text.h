// Text output and measurement: 8-bit text in the platform's code page
// (Windows-1252), rendered with the font selected into the device context.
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
