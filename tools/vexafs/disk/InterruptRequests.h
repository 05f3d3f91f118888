#pragma once
// Requests to stop from the user or the system: natively SIGINT, SIGTERM and SIGHUP; in the
// Windows build Ctrl+C, Ctrl+Break and closing the console (or logging off, shutting down).
// posix/InterruptRequests.cpp and windows/InterruptRequests.cpp.

namespace vexafs::os {

// From now on the first request calls respond on a thread of its own (never inside a signal
// handler); respond does not return. Natively SIGXFSZ is ignored as well, so that a file-size
// limit is an ordinary write error ("File too large").
void CatchInterruptRequests(void (*respond)());

// Whether a request has arrived, from the moment it does (before respond runs, which may be
// later on a loaded machine).
bool InterruptRequested();

// Ends the process at once with status, from any thread, running no exit handlers.
[[noreturn]] void EndProcess(int status);

}  // namespace vexafs::os
