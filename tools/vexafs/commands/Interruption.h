#pragma once
// Ctrl+C, termination requests and hang-ups (in the Windows build also Ctrl+Break and closing
// the console). Every command is watched from the start. A command that notices Interrupted()
// between chunks of work, removes what it was writing and ends with its own message holds a
// StopsWhenInterrupted while it does so; at any other time an interruption ends the process at
// once: the temporary files being written are removed, "interrupted" is said, status 130.

namespace vexafs::commands {

constexpr int kInterruptedStatus = 130;

void WatchForInterruption();
bool Interrupted();
// The status of a command that has returned status; when an interruption came meanwhile and
// the command did not stop for it itself, does not return (the interruption ends the process).
int FinishCommand(int status);

class StopsWhenInterrupted {
 public:
  StopsWhenInterrupted();
  ~StopsWhenInterrupted();
  StopsWhenInterrupted(const StopsWhenInterrupted&) = delete;
  StopsWhenInterrupted& operator=(const StopsWhenInterrupted&) = delete;
};

}  // namespace vexafs::commands
