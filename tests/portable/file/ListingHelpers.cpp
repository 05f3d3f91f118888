/*
 * Turns a directory listing into a sorted vector of UTF-8 names that tests can compare with a
 * literal list.
 */
#include "tests/portable/file/ListingHelpers.h"

#include <algorithm>

namespace vexa::test {

std::vector<std::string> DrainNames(CDirEntry& listing) {
  std::vector<std::string> names;
  for (; listing.IsValid() != 0; listing.Next()) names.push_back(ToUtf8(listing.GetInfo().m_name.GetString()));
  // Strings compare by byte, so capitals come first: Report.TXT, Sub, notes.md.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ListNames(const WString& folder, const WString& pattern, uint32_t required,
                                   uint32_t excluded, uint32_t options) {
  CWindowsDirEntry listing(folder.c_str(), pattern.c_str(), required, excluded, options);
  return DrainNames(listing);
}

}  // namespace vexa::test
