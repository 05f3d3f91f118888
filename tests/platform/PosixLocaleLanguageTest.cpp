// The native layer's reading of POSIX locale names as Windows languages.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include "platform/posix/SystemLanguage.h"

namespace {

// Checks table-driven that LanguageOfLocale judges a locale name by its whole language part,
// whatever territory, encoding or modifier follows. So ru_UA gives 0x0419 just as ru does, while
// rue_UA and "the", which merely begin like a known code, fall back to 0x0409 together with an
// empty or null name.
TEST(PosixLocaleLanguage, LanguagePartOfTheLocaleName) {
  struct Case {
    const char* locale;
    LANGID language;
  };
  const Case cases[] = {
      {"ru_RU.UTF-8", 0x0419}, {"ru", 0x0419},      {"ru_UA", 0x0419},   {"ru@petr1708", 0x0419},
      {"el_GR.UTF-8", 0x0408}, {"el_CY", 0x0408},   {"th_TH.TIS-620", 0x041E},
      {"rue_UA", 0x0409},      {"the", 0x0409},     {"en_US.UTF-8", 0x0409}, {"C.UTF-8", 0x0409},
      {"POSIX", 0x0409},       {"", 0x0409},        {nullptr, 0x0409},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale != nullptr ? c.locale : "(none)");
    EXPECT_EQ(vexa::posix::LanguageOfLocale(c.locale), c.language);
  }
}

}  // namespace
#endif
