// The platform's framework drawing wrappers: CDC, CPaintDC, CClientDC, CGdiObject, CBitmap, CBrush, CPen, CFont.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
