#include "portable/file/PortableErrorReporter.h"

#include <atomic>

namespace {
// Installed by any thread while files on other threads may report failures.
std::atomic<IPortableErrorReporter*> g_reporter{nullptr};
}

void SetPortableErrorReporter(IPortableErrorReporter* reporter) {
  g_reporter.store(reporter, std::memory_order_release);
}

IPortableErrorReporter* GetPortableErrorReporter() { return g_reporter.load(std::memory_order_acquire); }
