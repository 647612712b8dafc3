// The platform's drawing: device contexts, bitmaps, brushes, pens, fonts as records, icons, raster operations.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
