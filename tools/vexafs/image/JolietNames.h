#pragma once
// What the Joliet tree makes of a name: Joliet stores at most 64 UTF-16 characters per name
// and none of * / : ; ? \ or control characters, which the image writer turns into '_'.
// Rock Ridge keeps the full name; the note tells Windows users what they will see instead.

#include <string>

namespace vexa::host {

constexpr size_t kJolietNameLength = 64;

// Empty when Joliet keeps the name (UTF-8) as it is; otherwise why and how it changes it.
std::string JolietChange(const std::string& name);

}  // namespace vexa::host
