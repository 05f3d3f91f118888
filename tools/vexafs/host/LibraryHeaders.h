#pragma once
// What a library file's headers must say before the tool hands it to the system's loader: a
// shared library (ELF natively, a PE DLL in the Windows build) for the machine the tool runs
// on, whose headers and loaded parts all lie within the file. A truncated or foreign file is
// refused with its reason instead of being mapped (where reading past its end kills the
// process).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vexafs::host {

// Reads count bytes at offset; false when they cannot be read.
using ReadAt = std::function<bool(uint64_t offset, void* data, size_t count)>;

// Empty when the headers describe a loadable library; else why not.
std::string LibraryHeaderProblem(uint64_t size, const ReadAt& read);

}  // namespace vexafs::host
