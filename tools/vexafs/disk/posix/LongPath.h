#pragma once
// A path longer than one system call takes (PATH_MAX) is reached in pieces: the folders on
// the way are opened one part at a time, and the call is made relative to the last of them.

#include <string>

namespace vexafs::os {

class NearPath {
 public:
  // Opens what is needed to reach path; a short path needs nothing (at() is AT_FDCWD).
  explicit NearPath(const std::string& path);
  ~NearPath();
  NearPath(const NearPath&) = delete;
  NearPath& operator=(const NearPath&) = delete;

  // False, with errno set, when a folder on the way cannot be opened.
  bool Opened() const { return m_at != -1; }
  int at() const { return m_at; }
  const char* rest() const { return m_rest.c_str(); }

 private:
  int m_at;
  std::string m_rest;
};

}  // namespace vexafs::os
