#include "portable/file/PortableErrorReporter.h"

namespace {
IPortableErrorReporter* g_reporter = nullptr;
}

void SetPortableErrorReporter(IPortableErrorReporter* reporter) { g_reporter = reporter; }

IPortableErrorReporter* GetPortableErrorReporter() { return g_reporter; }
