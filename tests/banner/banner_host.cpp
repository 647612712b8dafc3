/*
 * Defines CHostWnd's message map, which routes WM_SIZE to its OnSize.
 */
#include "banner_host.h"

namespace test {

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

} // namespace test
