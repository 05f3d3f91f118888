#pragma once
// Reading whole listings in tests: every accepted entry's name, sorted, as UTF-8.

#include <string>
#include <vector>
#include "portable/file/CWindowsDirEntry.h"
#include "tests/support/TestSupport.h"

namespace vexa::test {

// Drains the enumerator; its order is the system's, so the names come back sorted.
std::vector<std::string> DrainNames(CDirEntry& listing);

std::vector<std::string> ListNames(const WString& folder, const WString& pattern, uint32_t required,
                                   uint32_t excluded, uint32_t options);

}  // namespace vexa::test
