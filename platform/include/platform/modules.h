// The platform's modules: shared objects loaded at run time from the installation's module folder.
#pragma once

#include <platform/wintypes.h>
