// Framework value types: CString (8-bit), CRect, CPoint, CSize.
#pragma once

#include <platform/wintypes.h>
