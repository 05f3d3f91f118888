#pragma once
// Helpers shared by the test suites of both builds: text conversion for messages and
// assertions, and a scratch folder on the real file system that each test makes and removes.
// Setup goes through the standard library (std::filesystem), never through the code under
// test, so a fault in the layer or the runtime cannot hide itself.

#include <filesystem>
#include <string>
#include "platform/WideChar.h"

namespace vexa::test {

using WString = std::basic_string<wchar16>;

// The conversions of the system's own text (a lone surrogate becomes U+FFFD).
std::string ToUtf8(const wchar16* text);
std::string ToUtf8(const WString& text);
WString FromUtf8(const std::string& text);
// The UTF-8 text of one of the runtime's strings (anything with GetString()).
template <class String>
std::string Text(const String& s) {
  return ToUtf8(s.GetString());
}

// The std::filesystem path of a text in the system's own path syntax.
std::filesystem::path NativePath(const WString& win32Path);

// A fresh, empty folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder as the code under test is given it: a Win32 path ("C:\...\Temp\vexa-..."
  // under Windows, "Z:\tmp\vexa-..." natively).
  const WString& Path() const { return m_win32Path; }
  // Path() + "\" + relative.
  WString Join(const WString& relative) const;
  // The same place for std::filesystem.
  std::filesystem::path Native(const WString& relative = WString()) const;

  void MakeDir(const WString& relative) const;
  void WriteFile(const WString& relative, const std::string& bytes) const;
  std::string ReadFile(const WString& relative) const;
  bool Exists(const WString& relative) const;

 private:
  std::filesystem::path m_native;
  WString m_win32Path;
};

}  // namespace vexa::test
