#pragma once
// Names that end inside a character: a lead byte of a multi-byte UTF-8 sequence with fewer
// continuation bytes after it than it announces (a Latin-1 "é" at the end, "caf\351"). The
// image writer converts names to Joliet's UTF-16 with the C library's iconv, which takes
// such an end for the start of a character still to come and drops it: "caf" in Joliet,
// and a name of that byte alone becomes empty and stops the whole image. Bytes that are
// not UTF-8 elsewhere in a name become '_' in Joliet and stay as they are in Rock Ridge.

#include <string>

namespace vexafs::image {

// name with each byte of such an end made '_' (the mapping every tree then holds); name
// itself when it does not end so.
std::string WithoutCutCharacter(const std::string& name);

}  // namespace vexafs::image
