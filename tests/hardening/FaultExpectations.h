#pragma once
// What a walk under one injected fault of the native layer must look like, per kind of call:
// which documented status the host sees, and how the walk may differ from a clean one.
#if !defined(_WIN32)
#include <string>
#include <vector>
#include "platform/posix/FaultInjection.h"
#include "tests/hardening/HostWalk.h"

namespace vexa::test {

struct FaultKind {
  const char* name;
  vexa::posix::FaultPoint point;
  std::vector<DWORD> errors;  // injected in turn at every call index
};

const std::vector<FaultKind>& FaultKinds();

// The file handle's status for a failing system call's error.
FSStatus TranslatedStatus(DWORD error);

// Calls of the faulted kind that the clean and the faulted walk made.
struct CallCounts {
  unsigned clean;
  unsigned faulted;
};

// Empty when `faulted` is what a walk with that one fault may give, else what is wrong. The
// walk retries a failed open, read or seek once, so those make one call more; a failed
// refresh serves the cached record next, so it makes none.
std::string ExplainFaultedWalk(const FaultKind& kind, DWORD error, const WalkRecord& clean,
                               const WalkRecord& faulted, CallCounts calls);

}  // namespace vexa::test
#endif
