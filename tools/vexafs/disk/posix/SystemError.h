#pragma once
// The reason a POSIX call on a path failed, for messages: "path: <errno's text>".

#include <cerrno>
#include <cstring>
#include <string>

namespace vexafs::os {

inline std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace vexafs::os
