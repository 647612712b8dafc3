// The platform's the window system: classes, windows, messages, painting, input, focus, modules, system metrics and colours.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
