#pragma once
// The volume name as each tree of the image holds it: the ISO 9660 descriptor 32 bytes
// (read by POSIX systems), the Joliet descriptor 16 UTF-16 characters (what Windows shows).
// A name the user gives must fit whole; one taken from the folder is cut to fit, at whole
// characters.

#include <cstddef>
#include <string>

namespace vexafs::image {

constexpr size_t kIsoVolumeBytes = 32;
constexpr size_t kJolietVolumeCharacters = 16;

struct VolumeForms {
  std::string iso;     // UTF-8, at most 32 bytes
  std::string joliet;  // UTF-8 of at most 16 UTF-16 characters
};

VolumeForms FitVolumeName(const std::string& name);

// Empty when the trees hold name whole (Joliet only when withJoliet); otherwise what each
// tree can carry, for refusing it.
std::string VolumeNameRefusal(const std::string& name, bool withJoliet);

// Empty when the trees hold name whole; otherwise a note with each tree's form.
std::string VolumeNameNote(const std::string& name, bool withJoliet);

}  // namespace vexafs::image
