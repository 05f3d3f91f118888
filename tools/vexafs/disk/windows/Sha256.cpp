// SHA-256 in the Windows build: the system's CNG hashing functions. bcrypt.dll is not one of
// the system's known DLLs, so an import of it would be looked for beside the program first
// (where a user unpacked an archive, a download folder); it is loaded from the system folder
// only, when a hash is first needed.
#include "tools/vexafs/disk/Sha256.h"

#include <windows.h>
#include <bcrypt.h>
#include <stdexcept>

namespace vexafs::os {

namespace {

// The CNG functions the hash uses, from the system folder's bcrypt.dll; all null when it
// cannot be loaded.
struct HashFunctions {
  decltype(&BCryptOpenAlgorithmProvider) openAlgorithm = nullptr;
  decltype(&BCryptCloseAlgorithmProvider) closeAlgorithm = nullptr;
  decltype(&BCryptCreateHash) createHash = nullptr;
  decltype(&BCryptHashData) hashData = nullptr;
  decltype(&BCryptFinishHash) finishHash = nullptr;
  decltype(&BCryptDestroyHash) destroyHash = nullptr;

  bool complete() const {
    return openAlgorithm && closeAlgorithm && createHash && hashData && finishHash && destroyHash;
  }
};

template <typename Function>
void Resolve(HMODULE library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Loaded once for the process and never unloaded.
const HashFunctions& Functions() {
  static const HashFunctions functions = [] {
    HashFunctions loaded;
    const HMODULE library = LoadLibraryExW(L"bcrypt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) return loaded;
    Resolve(library, "BCryptOpenAlgorithmProvider", loaded.openAlgorithm);
    Resolve(library, "BCryptCloseAlgorithmProvider", loaded.closeAlgorithm);
    Resolve(library, "BCryptCreateHash", loaded.createHash);
    Resolve(library, "BCryptHashData", loaded.hashData);
    Resolve(library, "BCryptFinishHash", loaded.finishHash);
    Resolve(library, "BCryptDestroyHash", loaded.destroyHash);
    return loaded.complete() ? loaded : HashFunctions();
  }();
  return functions;
}

}  // namespace

struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
};

Sha256::Sha256() : m_state(new State) {
  const HashFunctions& cng = Functions();
  if (!cng.complete()) throw std::runtime_error("cannot start a SHA-256 hash: the system's bcrypt.dll cannot be loaded");
  if (cng.openAlgorithm(&m_state->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0 ||
      cng.createHash(m_state->algorithm, &m_state->hash, nullptr, 0, nullptr, 0, 0) != 0) {
    if (m_state->algorithm != nullptr) cng.closeAlgorithm(m_state->algorithm, 0);
    throw std::runtime_error("cannot start a SHA-256 hash");
  }
}

Sha256::~Sha256() {
  Functions().destroyHash(m_state->hash);
  Functions().closeAlgorithm(m_state->algorithm, 0);
}

void Sha256::Update(const void* data, size_t count) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const ULONG chunk = count > 0x40000000u ? 0x40000000u : static_cast<ULONG>(count);
    Functions().hashData(m_state->hash, const_cast<PUCHAR>(bytes), chunk, 0);
    bytes += chunk;
    count -= chunk;
  }
}

Sha256::Digest Sha256::Finish() {
  Digest digest{};
  Functions().finishHash(m_state->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  return digest;
}

}  // namespace vexafs::os
