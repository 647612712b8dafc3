// The application framework: everything a framework application includes.
#pragma once

#include <platform/windows.h>
#include <platform/afx_types.h>
#include <platform/afx_core.h>
#include <platform/afx_gdi.h>
#include <platform/afx_gdi_window.h>
#include <platform/afx_dialog.h>
#include <platform/afx_menu.h>
