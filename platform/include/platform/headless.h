// The platform's the headless screen: choosing it, sizing it, injecting input, capturing pixels.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
