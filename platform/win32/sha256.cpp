// Sha256 over the system's cryptography (CNG, bcrypt.dll), which uses the processor's SHA
// instructions where it has them.
#include "platform/sha256.h"

#include "platform/win32/windows_api.h"
// (after windows.h, which it needs)
#include <bcrypt.h>

namespace platform {

struct Sha256::State {
  State() {
    healthy = BCRYPT_SUCCESS(
        ::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    Start();
  }
  ~State() {
    Drop();
    if (algorithm != nullptr) {
      ::BCryptCloseAlgorithmProvider(algorithm, 0);
    }
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // A new hash object (the system keeps its state; a finished one cannot be used again).
  void Start() {
    Drop();
    healthy = algorithm != nullptr &&
              BCRYPT_SUCCESS(::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
  }
  void Drop() {
    if (hash != nullptr) {
      ::BCryptDestroyHash(hash);
      hash = nullptr;
    }
  }

  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool healthy = false;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size) {
  auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));  // (the call only reads them)
  while (state_->healthy && size > 0) {
    const ULONG piece = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
    state_->healthy = BCRYPT_SUCCESS(::BCryptHashData(state_->hash, bytes, piece, 0));
    bytes += piece;
    size -= piece;
  }
}

bool Sha256::Finish(unsigned char (&digest)[32]) {
  const bool done =
      state_->healthy && BCRYPT_SUCCESS(::BCryptFinishHash(state_->hash, digest, sizeof digest, 0));
  state_->Start();
  return done;
}

void Sha256::Reset() {
  state_->Start();
}

}  // namespace platform
