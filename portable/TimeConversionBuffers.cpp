/*
 * Gives each thread its own three time records, handed out by reference for reuse.
 */
#include "portable/TimeConversionBuffers.h"

namespace {
thread_local struct tm t_localTm;
thread_local struct tm t_gmtTm;
thread_local struct tm t_spanTm;
}  // namespace

struct tm& SharedLocalTm() { return t_localTm; }
struct tm& SharedGmtTm() { return t_gmtTm; }
struct tm& SharedSpanTm() { return t_spanTm; }
