// The platform's menus, the message box and the colour dialog.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
