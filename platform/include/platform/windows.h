// The platform's programming interface at the level of plain functions.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
#include <platform/modules.h>
#include <platform/rects.h>
#include <platform/crt.h>
#include <platform/user.h>
#include <platform/gdi.h>
#include <platform/text.h>
#include <platform/resources.h>
#include <platform/controls.h>
#include <platform/menus.h>
#include <platform/accessibility.h>
#include <platform/code_pages.h>
