#pragma once
// Setup that only the POSIX side of a disk can make: symbolic links, names with characters
// Windows forbids, permission changes. Natively the shell runs directly; in the Windows build
// (under Wine) the test starts the POSIX shell as a program of its own.

#include <string>
#include <utility>
#include "tests/support/TestSupport.h"

namespace vexa::test {

// Runs script with /bin/sh in folder; returns the shell's exit code (-1 when it cannot start).
int RunShellIn(const TempDir& folder, const std::string& script);

// Runs a clean-up script in folder when it goes out of scope. Declared after the TempDir, it
// runs first: the scratch folder's own removal can neither tell links from folders (it would
// follow them) nor remove forbidden names on every system.
class ShellCleanup {
 public:
  ShellCleanup(const TempDir& folder, std::string script) : m_folder(folder), m_script(std::move(script)) {}
  ~ShellCleanup() { RunShellIn(m_folder, m_script); }
  ShellCleanup(const ShellCleanup&) = delete;
  ShellCleanup& operator=(const ShellCleanup&) = delete;

 private:
  const TempDir& m_folder;
  std::string m_script;
};

// The clean-up of tests that make symbolic links.
constexpr const char* kRemoveLinks = "find . -type l -delete";

}  // namespace vexa::test
