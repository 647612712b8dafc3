#include "banner_host.h"

namespace banner_test {

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

} // namespace banner_test
