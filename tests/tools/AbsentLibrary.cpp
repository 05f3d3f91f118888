/*
 * Defines the single function the dependent library calls, returning 1.
 */
#include "tests/tools/AbsentLibrary.h"

extern "C" int VexaTestAbsent() { return 1; }
