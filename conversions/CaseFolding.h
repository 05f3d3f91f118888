#pragma once
// Case-insensitive comparison of names as Windows file systems do it: each UTF-16 code unit
// is compared after upper-casing, with no locale involved.
#include <string_view>

namespace vexa::conversions {

char16_t UpperCaseUnit(char16_t c);
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace vexa::conversions
