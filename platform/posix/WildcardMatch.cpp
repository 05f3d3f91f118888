#include "platform/posix/WildcardMatch.h"

#include "conversions/CaseFolding.h"

namespace vexa::posix {

using conversions::UpperCaseUnit;

bool HasWildcards(std::u16string_view pattern) {
  return pattern.find_first_of(u"*?") != std::u16string_view::npos;
}

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name) {
  if (pattern == u"*" || pattern == u"*.*") return true;  // the listing of a whole folder
  // Greedy matching with one backtrack point: the last '*' seen.
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == u'?' || UpperCaseUnit(pattern[p]) == UpperCaseUnit(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::u16string_view::npos) {
      // On a mismatch the last '*' takes one more character and matching resumes behind it: "*ab"
      // on "aab" fails at the second 'a', then succeeds from there.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace vexa::posix
