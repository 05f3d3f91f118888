#pragma once
// The image writer's library walks its tree by recursion, some hundred bytes a level, on the
// thread that lays the image out and on the writer threads it starts: a tree ten thousand
// folders deep overflows a stack of 1 MiB (a limit users set with ulimit -s). The image is
// made on threads whose stacks hold a tree far deeper than any path a host reaches.

#include <functional>

namespace vexafs::image {

// Runs work on a thread with a large stack, every thread started meanwhile getting the same,
// and returns its result; runs it here when no such thread can be made.
int RunWithLargeStack(const std::function<int()>& work);

}  // namespace vexafs::image
