#include "tools/vexafs/commands/Interruption.h"

#include <atomic>
#include <chrono>
#include <thread>
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/disk/InterruptRequests.h"
#include "tools/vexafs/disk/Temporaries.h"

namespace vexa::host {

namespace {

// How long a command that stops by itself may take before the process is ended for it (a
// plug-in call that does not return); the image writer gives up on its own after 2 s.
constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

std::atomic<bool> g_interrupted{false};
std::atomic<int> g_stoppingCommands{0};

// Runs on a thread of its own, once.
void Respond() {
  g_interrupted = true;
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  while (g_stoppingCommands > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kPollInterval);
  const bool removed = os::RemoveTemporaries();
  PrintError(removed ? "interrupted; the partial files were removed" : "interrupted");
  os::EndProcess(kInterruptedStatus);
}

}  // namespace

void WatchForInterruption() { os::CatchInterruptRequests(Respond); }

bool Interrupted() { return g_interrupted; }

StopsWhenInterrupted::StopsWhenInterrupted() { ++g_stoppingCommands; }
StopsWhenInterrupted::~StopsWhenInterrupted() { --g_stoppingCommands; }

}  // namespace vexa::host
