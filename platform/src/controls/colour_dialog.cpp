// The colour dialog: a first version that reports a cancelled dialog until the
// dialog manager underneath it is in place.
#include <platform/menus.h>

BOOL WINAPI ChooseColorA(LPCHOOSECOLORA) {
    return FALSE;
}
