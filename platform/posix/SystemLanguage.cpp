// The system's default language and the C runtime's multibyte code page, from the locale.
#include <cstdlib>
#include <cstring>
#include "platform/posix/SystemLanguage.h"
#include "platform/posix/Win32System.h"

namespace {

struct LanguageName {
  const char* prefix;  // language part of a POSIX locale name
  LANGID id;
};

// The languages whose file names the runtime treats specially; every other one reads as
// English (United States), the default of a Windows system.
const LanguageName kLanguages[] = {{"ru", 0x0419}, {"el", 0x0408}, {"th", 0x041E}};
constexpr LANGID kEnglishUnitedStates = 0x0409;

// LC_ALL wins over LANG, as in POSIX; an empty variable counts as unset.
const char* LocaleName() {
  const char* all = std::getenv("LC_ALL");
  if (all != nullptr && *all != '\0') return all;
  const char* lang = std::getenv("LANG");
  return lang != nullptr ? lang : "";
}

}  // namespace

namespace vexa::posix {

LANGID LanguageOfLocale(const char* locale) {
  if (locale == nullptr) return kEnglishUnitedStates;
  for (const LanguageName& language : kLanguages) {
    const size_t length = std::strlen(language.prefix);
    if (std::strncmp(locale, language.prefix, length) != 0) continue;
    const char next = locale[length];
    if (next == '\0' || next == '_' || next == '.' || next == '@') return language.id;
  }
  return kEnglishUnitedStates;
}

}  // namespace vexa::posix

LANGID WINAPI GetSystemDefaultLangID() {
  // Read once, as Windows fixes its system language at start-up.
  static const LANGID language = vexa::posix::LanguageOfLocale(LocaleName());
  return language;
}

int _getmbcp() { return 0; }
