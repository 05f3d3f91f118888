#pragma once
// Name patterns of directory searches: '*' matches any run of characters, '?' any one
// character, letters match without regard to case; "*.*" matches every name.
#include <string_view>

namespace vexa::posix {

bool HasWildcards(std::u16string_view pattern);
bool MatchesPattern(std::u16string_view pattern, std::u16string_view name);

}  // namespace vexa::posix
