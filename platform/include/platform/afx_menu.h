// The platform's framework menus and common dialogs: CMenu, CColorDialog.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
