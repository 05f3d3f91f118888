// A library that needs another library which the tests leave out: loading it must fail with
// the system's own reason.
#include "tests/tools/AbsentLibrary.h"

extern "C" VEXA_TEST_EXPORT int VexaTestNeedsAbsent() { return VexaTestAbsent() + 1; }
