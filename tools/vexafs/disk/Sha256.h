#pragma once
// SHA-256 through the system's well-kept implementation: libcrypto natively
// (posix/Sha256.cpp), CNG's BCrypt functions in the Windows build (windows/Sha256.cpp).

#include <cstddef>
#include <memory>
#include <string>

namespace vexa::host {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t count);
  // The digest as 64 lower-case hex digits; ends this hash.
  std::string HexDigest();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace vexa::host
