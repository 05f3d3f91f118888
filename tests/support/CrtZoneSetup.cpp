// Windows build only: the test runs give Wine its time zone through TZ, which a Windows
// process never has. The Windows C runtime would read TZ in its own format (and misread a
// zone name such as "Europe/Berlin") instead of taking the system's zone, so TZ is removed
// from the runtime's environment before any test runs. Compiled into every test program.
#if defined(_WIN32)
#include <stdlib.h>
#include <time.h>

namespace {

const bool g_zoneFromSystem = [] {
  _putenv("TZ=");
  _tzset();
  return true;
}();

}  // namespace
#endif
