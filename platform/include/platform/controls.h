// The platform's the dialog manager and the standard controls.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
