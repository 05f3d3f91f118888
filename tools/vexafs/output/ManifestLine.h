#pragma once
// The text of a SHA-256 manifest.

#include <cstddef>
#include <string>

namespace vexafs::output {

// One manifest line that `sha256sum -c` accepts for path ('/'-separated), escaped the way
// sha256sum escapes names holding a backslash, a line feed or a carriage
// return, so that no name can end its line early or forge another.
std::string ManifestLine(const std::string& hexDigest, const std::string& path);

// Lower-case hex of bytes.
std::string HexText(const unsigned char* bytes, size_t count);

}  // namespace vexafs::output
