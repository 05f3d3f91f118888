#ifndef VEXA_ABI_HOST_EXPECTED_TIME_H
#define VEXA_ABI_HOST_EXPECTED_TIME_H
/* What an FSDateTime must hold for a stamp on disk, worked out with the system's own time
   zone calls: fields 2..7 the stamp in local time, field 8 the zone's standard offset in
   hours, field 9 positive exactly when daylight saving applies at the stamp. */

#include <windows.h>

#include "HostInterfaces.h"

/* Checks actual against the stamp; prints both records and what on a mismatch. */
int CheckDateTime(const FSDateTime* actual, const FILETIME* stamp, const char* what);

#endif
