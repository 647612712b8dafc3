// The platform's resources: finding and loading them from a module's compiled resource blob.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
