// SHA-256 natively: libcrypto's EVP digest interface.
#include "tools/vexafs/disk/Sha256.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace vexafs::os {

struct Sha256::State {
  EVP_MD_CTX* context = nullptr;
};

Sha256::Sha256() : m_state(new State) {
  m_state->context = EVP_MD_CTX_new();
  if (m_state->context == nullptr || EVP_DigestInit_ex(m_state->context, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("cannot start a SHA-256 hash");
}

Sha256::~Sha256() { EVP_MD_CTX_free(m_state->context); }

void Sha256::Update(const void* data, size_t count) { EVP_DigestUpdate(m_state->context, data, count); }

// Ends the hash: the context takes no more data after EVP_DigestFinal_ex and nothing here starts
// it again, so one object hashes one message, given as any number of Update calls in order.
Sha256::Digest Sha256::Finish() {
  Digest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(m_state->context, digest.data(), &length);
  return digest;
}

}  // namespace vexafs::os
