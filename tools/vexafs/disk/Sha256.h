#pragma once
// SHA-256 through the system's well-kept implementation: libcrypto natively
// (posix/Sha256.cpp), CNG's BCrypt functions in the Windows build (windows/Sha256.cpp).

#include <array>
#include <cstddef>
#include <memory>

namespace vexafs::os {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t count);
  using Digest = std::array<unsigned char, 32>;
  // The digest's bytes (the commands show them in hex); ends this hash.
  Digest Finish();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace vexafs::os
