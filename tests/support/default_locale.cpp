// Every test starts in the default code page whatever the machine's locale: the
// pictures and widths the tests expect are those of Windows-1252. The locale
// stays a UTF-8 one, as the tools the tests drive (xdotool) read their text by
// it. A test that wants another page sets it; the programs the tests start
// inherit this.
#include <cstdlib>

namespace {

const bool kDefaultLocale = [] {
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("PENNORA_CODE_PAGE");
    return true;
}();

} // namespace
