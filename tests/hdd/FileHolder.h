#pragma once
// A second process that holds a file open for writing and shares reading only, as an editor
// holds a document: started with HoldFile, it opens the file, says so with a ".ready" file
// beside it and keeps it open until a ".release" file appears.

#include <memory>
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {

// Starts the holder of file (a Win32 path) and waits until it holds the file; null (with a
// test failure) when it does not come up.
std::unique_ptr<ChildProcess> HoldFile(const WString& file);
// Lets the holder go and waits for it; its exit code (0 when it held and closed the file).
int ReleaseFile(const WString& file, ChildProcess& holder);

}  // namespace vexa::test
