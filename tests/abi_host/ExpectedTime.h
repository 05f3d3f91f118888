#ifndef VEXA_ABI_HOST_EXPECTED_TIME_H
#define VEXA_ABI_HOST_EXPECTED_TIME_H
/* What an FSDateTime must hold for a stamp on disk, worked out with the system's own time
   zone calls: fields 2..7 the stamp in local time, field 8 the zone's standard offset in
   hours, field 9 positive exactly when daylight saving applies at the stamp. */

#include <windows.h>

#include "HostInterfaces.h"

/* Checks actual against the stamp; prints both records and what on a mismatch. */
int CheckDateTime(const FSDateTime* actual, const FILETIME* stamp, const char* what);

/* The three stamps of an entry, and how the file system under test reports a stamp stored on
   disk (set by a run that plays another file system; by default as stored). */
typedef enum StampKind { kStampWritten, kStampAccessed, kStampCreated } StampKind;
typedef void (*StampView)(StampKind kind, FILETIME* stamp);
void SetStampView(StampView view);
FILETIME ViewedStamp(StampKind kind, FILETIME stamp);

#endif
