#pragma once
// The three broken-down time records of the time classes, one set per thread: each conversion
// into one overwrites it, so a pointer handed out earlier on the same thread shows the newest
// result, while conversions on other threads never touch it.
#include <ctime>

struct tm& SharedLocalTm();  // CPortableTime::GetLocalTm
struct tm& SharedGmtTm();    // CPortableTime::GetGmtTm
struct tm& SharedSpanTm();   // CPortableTimeSpan::GetSeconds
