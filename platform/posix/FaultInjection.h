#pragma once
// A test hook of the native layer: makes a chosen call of one kind fail with a chosen Win32
// error, so that the failure paths above the layer can be driven on purpose. Unarmed it
// costs one atomic load and one relaxed count per call.
#include "platform/posix/Win32Types.h"

namespace vexa::posix {

enum class FaultPoint { Open, Read, Seek, DirectoryStep, Close };

// The nth call of that kind from now on (1: the next one) fails with error, and so do the
// times - 1 calls of that kind after it (a failure that persists); each point holds one armed
// fault at a time. nth 0 disarms the point.
void InjectFault(FaultPoint point, unsigned nth, DWORD error, unsigned times = 1);
void ClearFaults();

// How many calls of that kind reached the hook since the last ResetCallCounts: a test counts
// the calls of a clean run first, then fails each of them in turn.
unsigned CountedCalls(FaultPoint point);
void ResetCallCounts();

// For the layer's functions: true, with the last error set, when this call is the one to fail.
bool FailsByInjection(FaultPoint point);

// A slow share for benchmarks: every call that reaches the disk (an open, a read, a close, a
// folder's search and each batch of its entries, a query by path or handle) waits
// VEXA_CALL_WAIT_US microseconds, as a network round trip would. Unset or 0: no wait, one
// load of a value read once.
void WaitAsRemote();

}  // namespace vexa::posix
