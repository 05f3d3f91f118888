// A program that imports bcrypt.dll as the linker makes it by default: beside a planted
// bcrypt.dll it shows that the system takes the planted one (the test's control case).
#include <windows.h>
#include <bcrypt.h>

int main() {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return 1;
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return 0;
}
