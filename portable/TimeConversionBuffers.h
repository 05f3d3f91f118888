#pragma once
// The three process-wide broken-down time records of the time classes. Each conversion into
// one overwrites it, so a pointer handed out earlier shows the newest result.
#include <ctime>

struct tm& SharedLocalTm();  // CPortableTime::GetLocalTm
struct tm& SharedGmtTm();    // CPortableTime::GetGmtTm
struct tm& SharedSpanTm();   // CPortableTimeSpan::GetSeconds
