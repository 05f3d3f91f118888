#include "tests/platform/ScopedEnvironment.h"

#include <cstdlib>
#if defined(_WIN32)
#include <windows.h>
#endif

namespace vexa::test {
namespace {

void Apply(const std::string& name, const char* value) {
#if defined(_WIN32)
  // The system's block (GetTempPathW) and the runtime's copy (_wtempnam) are kept apart.
  SetEnvironmentVariableA(name.c_str(), value);
  _putenv_s(name.c_str(), value != nullptr ? value : "");
#else
  if (value != nullptr) setenv(name.c_str(), value, 1);
  else unsetenv(name.c_str());
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_name(name) {
  if (const char* old = std::getenv(name)) m_old = old;
  Apply(m_name, value);
}

ScopedEnvironment::~ScopedEnvironment() { Apply(m_name, m_old ? m_old->c_str() : nullptr); }

}  // namespace vexa::test
