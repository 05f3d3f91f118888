#include "tools/vexafs/commands/Interruption.h"

#include <atomic>
#include <chrono>
#include <thread>
#include "tools/vexafs/commands/CommandSupport.h"
#include "tools/vexafs/disk/InterruptRequests.h"
#include "tools/vexafs/disk/Temporaries.h"

namespace vexafs::commands {

namespace {

// How long a command that stops by itself may take before the process is ended for it (a
// plug-in call that does not return); the image writer gives up on its own after 2 s.
constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

std::atomic<bool> g_interrupted{false};
std::atomic<int> g_stoppingCommands{0};
std::atomic<bool> g_commandReported{false};  // a command stopped for the interruption and said so

// Runs on a thread of its own, once.
void Respond() {
  g_interrupted = true;
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  while (g_stoppingCommands > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kPollInterval);
  if (g_commandReported) return;
  const bool removed = os::RemoveTemporaries();
  PrintError(removed ? "interrupted; the partial files were removed" : "interrupted");
  os::EndProcess(kInterruptedStatus);
}

}  // namespace

void WatchForInterruption() { os::CatchInterruptRequests(Respond); }

bool Interrupted() { return g_interrupted; }

int FinishCommand(int status) {
  // A request whose answer has not begun yet counts too: its thread may run later than the end.
  if (!(g_interrupted || os::InterruptRequested()) || g_commandReported) return status;
  // The interruption's own thread says so and ends the process: the command's end must not
  // race it to an ordinary status.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

StopsWhenInterrupted::StopsWhenInterrupted() { ++g_stoppingCommands; }
StopsWhenInterrupted::~StopsWhenInterrupted() {
  // Interrupted meanwhile, the command has stopped and said so itself (it notices between
  // chunks of work); the interruption then adds nothing.
  if (g_interrupted) g_commandReported = true;
  --g_stoppingCommands;
}

}  // namespace vexafs::commands
