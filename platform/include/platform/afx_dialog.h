// The platform's framework dialogs: CDialog, CDataExchange and DDX, CComboBox.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
