#pragma once
// Ctrl+C and termination requests, noticed between chunks of work so that a command can
// clean up (an extract removes its partial file) and stop.

namespace vexa::host {

void WatchForInterruption();
bool Interrupted();

}  // namespace vexa::host
