#pragma once
// Sets or removes an environment variable for the life of the object, where both the system
// and the C runtime read it, and restores the old state afterwards.
#include <optional>
#include <string>

namespace vexa::test {

class ScopedEnvironment {
 public:
  // value null: the variable is removed.
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

}  // namespace vexa::test
