#pragma once
// The Windows language of a POSIX locale name ("ru_RU.UTF-8" -> Russian), kept apart from
// the once-only environment read so that it can be tested.
#include "platform/posix/Win32Types.h"

namespace vexa::posix {

// Russian 0x0419, Greek 0x0408, Thai 0x041E; any other locale, or none, 0x0409.
LANGID LanguageOfLocale(const char* locale);

}  // namespace vexa::posix
