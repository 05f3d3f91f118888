#include "portable/TimeConversionBuffers.h"

namespace {
struct tm g_localTm;
struct tm g_gmtTm;
struct tm g_spanTm;
}  // namespace

struct tm& SharedLocalTm() { return g_localTm; }
struct tm& SharedGmtTm() { return g_gmtTm; }
struct tm& SharedSpanTm() { return g_spanTm; }
