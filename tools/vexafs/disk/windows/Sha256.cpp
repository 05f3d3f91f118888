// SHA-256 in the Windows build: the system's CNG hashing functions.
#include "tools/vexafs/disk/Sha256.h"

#include <windows.h>
#include <bcrypt.h>
#include <stdexcept>

namespace vexafs::os {

struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
};

Sha256::Sha256() : m_state(new State) {
  if (BCryptOpenAlgorithmProvider(&m_state->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0 ||
      BCryptCreateHash(m_state->algorithm, &m_state->hash, nullptr, 0, nullptr, 0, 0) != 0) {
    if (m_state->algorithm != nullptr) BCryptCloseAlgorithmProvider(m_state->algorithm, 0);
    throw std::runtime_error("cannot start a SHA-256 hash");
  }
}

Sha256::~Sha256() {
  BCryptDestroyHash(m_state->hash);
  BCryptCloseAlgorithmProvider(m_state->algorithm, 0);
}

void Sha256::Update(const void* data, size_t count) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const ULONG chunk = count > 0x40000000u ? 0x40000000u : static_cast<ULONG>(count);
    BCryptHashData(m_state->hash, const_cast<PUCHAR>(bytes), chunk, 0);
    bytes += chunk;
    count -= chunk;
  }
}

Sha256::Digest Sha256::Finish() {
  Digest digest{};
  BCryptFinishHash(m_state->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  return digest;
}

}  // namespace vexafs::os
