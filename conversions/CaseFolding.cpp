/*
 * Folds UTF-16 code units to upper case by range and compares names with the result.
 * EqualIgnoringCase walks both names in step and calls UpperCaseUnit only where the units differ.
 * One unit maps to one unit, so names of different length never match, and surrogates match only
 * when identical.
 */
#include "conversions/CaseFolding.h"

namespace vexa::conversions {

// Upper-casing for the scripts names are usually written in: Latin (ASCII, Latin-1,
// Latin Extended-A), Greek and Cyrillic. Other units are their own upper case.
char16_t UpperCaseUnit(char16_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 0x20) : c;
  // 0xF7 is the division sign; subtracting 0x20 would turn it into the multiplication sign 0xD7.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Capitals are even here, so 0x101 gives 0x100; in the second group they are odd, so 0x13A
    // gives 0x139.
    const bool pairedEvenOdd = (c <= 0x137 && c != 0x131) || (c >= 0x14A && c <= 0x177);
    const bool pairedOddEven = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (pairedEvenOdd && (c & 1) != 0) return static_cast<char16_t>(c - 1);
    if (pairedOddEven && (c & 1) == 0) return static_cast<char16_t>(c - 1);
    return c;
  }
  // Final sigma shares the capital 0x3A3; subtracting 0x20 would give 0x3A2, which is no letter.
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : static_cast<char16_t>(c - 0x20);
  if (c >= 0x3AC && c <= 0x3AF) {
    static const char16_t kTonos[] = {0x386, 0x388, 0x389, 0x38A};
    return kTonos[c - 0x3AC];
  }
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return static_cast<char16_t>(c - 0x3F);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && UpperCaseUnit(a[i]) != UpperCaseUnit(b[i])) return false;
  return true;
}

}  // namespace vexa::conversions
