#include "tests/hardening/FaultExpectations.h"
#if !defined(_WIN32)
#include "tests/hardening/WalkComparison.h"

namespace vexa::test {
namespace {

using vexa::posix::FaultPoint;

// True when `seen` is `clean` with at most one run of events cut out just before the end of a
// folder's listing: a listing step that failed ends that listing early, which the host cannot
// tell from the end of the folder (a failed last step, or one that would have found only "."
// or "..", changes nothing).
bool IsAtMostOneListingCutShort(const std::vector<std::string>& clean, const std::vector<std::string>& seen) {
  if (seen == clean) return true;
  if (seen.size() > clean.size()) return false;
  size_t prefix = 0;
  while (prefix < seen.size() && seen[prefix] == clean[prefix]) ++prefix;
  const size_t cut = clean.size() - seen.size();
  for (size_t i = prefix; i < seen.size(); ++i)
    if (seen[i] != clean[i + cut]) return false;
  return clean[prefix + cut].rfind("end ", 0) == 0;
}

// The one failure line of the walk must be of this operation with this status.
std::string ExpectOneFailure(const WalkRecord& faulted, const std::string& operation, FSStatus status) {
  if (faulted.failures.size() != 1) return "expected one failure, saw: " + Joined(faulted.failures);
  const std::string& line = faulted.failures[0];
  const std::string ending = " " + std::to_string(status);
  if (line.rfind(operation + " ", 0) != 0 || line.size() < ending.size() ||
      line.compare(line.size() - ending.size(), ending.size(), ending) != 0)
    return "expected " + operation + " with status " + std::to_string(status) + ", saw: " + line;
  return std::string();
}

}  // namespace

const std::vector<FaultKind>& FaultKinds() {
  static const std::vector<FaultKind> kinds = {
      {"open", FaultPoint::Open, {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}},
      {"read", FaultPoint::Read,
       {ERROR_INVALID_HANDLE, ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_HANDLE_EOF,
        ERROR_ACCESS_DENIED, ERROR_READ_FAULT}},
      {"seek", FaultPoint::Seek,
       {ERROR_INVALID_HANDLE, ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_HANDLE_EOF,
        ERROR_NEGATIVE_SEEK, ERROR_READ_FAULT}},
      {"directory step", FaultPoint::DirectoryStep, {ERROR_ACCESS_DENIED, ERROR_NO_MORE_FILES}},
      {"close", FaultPoint::Close, {ERROR_INVALID_HANDLE}},
  };
  return kinds;
}

FSStatus TranslatedStatus(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return StatusOk;
    case ERROR_INVALID_HANDLE: return StatusInvalidHandle;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return StatusSharingViolation;
    case ERROR_HANDLE_EOF: return StatusEndOfFile;
    default: return StatusFailed;
  }
}

std::string ExplainFaultedWalk(const FaultKind& kind, DWORD error, const WalkRecord& clean,
                               const WalkRecord& faulted, CallCounts calls) {
  const auto callsBeyondClean = [&](unsigned extra) {
    return calls.faulted == calls.clean + extra
               ? std::string()
               : "made " + std::to_string(calls.faulted) + " calls, a clean walk " + std::to_string(calls.clean);
  };
  switch (kind.point) {
    case FaultPoint::Open:
      // The open of a folder that is then listed through it, or of one that only names it:
      // without the first the folder is listed by its directory search (after one open more
      // where its identity must be asked of a handle that names it), without the second its
      // identity is unknown; only where the search fails too does the folder list as empty.
      if (faulted.failures.empty()) {
        if (faulted.events == clean.events)
          return calls.faulted <= calls.clean + 1 ? std::string() : callsBeyondClean(1);
        if (calls.faulted > calls.clean) return callsBeyondClean(0);
        return IsAtMostOneListingCutShort(clean.events, faulted.events)
                   ? std::string()
                   : "a failed folder open may only end one listing early";
      }
      [[fallthrough]];
    case FaultPoint::Read:
    case FaultPoint::Seek: {
      // The host sees the status, retries on the same object and then sees the whole tree.
      const char* operation = kind.point == FaultPoint::Open ? "open" : kind.point == FaultPoint::Read ? "read" : "seek";
      const FSStatus status = kind.point == FaultPoint::Open ? StatusFailed : TranslatedStatus(error);
      const std::string failure = ExpectOneFailure(faulted, operation, status);
      if (!failure.empty()) return failure;
      if (faulted.events != clean.events) return "the walk differs from a clean one";
      return callsBeyondClean(1);
    }
    case FaultPoint::DirectoryStep:
      // Either an information refresh (10 once, then the cached record) or a listing step,
      // which a new search takes up again once the listing has begun (the same walk, with
      // the search's calls beyond the clean walk's).
      if (faulted.failures.empty() && faulted.events == clean.events) return std::string();
      if (!faulted.failures.empty()) {
        const std::string failure = ExpectOneFailure(faulted, "refresh", StatusReadFailed);
        if (!failure.empty()) return failure;
        if (faulted.events != clean.events) return "the walk differs after a failed refresh";
        return callsBeyondClean(0);
      }
      if (calls.faulted > calls.clean) return callsBeyondClean(0);
      return IsAtMostOneListingCutShort(clean.events, faulted.events)
                 ? std::string()
                 : "a failed listing step may only end one listing early";
    case FaultPoint::Close:
      // Not visible to the host: the handle is gone for it either way.
      if (!faulted.failures.empty()) return "a failed close showed: " + Joined(faulted.failures);
      if (faulted.events != clean.events) return "the walk differs from a clean one";
      return callsBeyondClean(0);
  }
  return "unknown kind";
}

}  // namespace vexa::test
#endif
