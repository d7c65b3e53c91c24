// Sha256 over libcrypto's digest interface (the library the system's TLS comes from).
#include "platform/sha256.h"

#include <cstring>

#include <openssl/evp.h>

namespace platform {

struct Sha256::State {
  State() : context(EVP_MD_CTX_new()) { Start(); }
  ~State() { EVP_MD_CTX_free(context); }
  // A copy would free the same context a second time.
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  void Start() {
    // A failed allocation ends the test before the null context is used, and leaves the state
    // unhealthy.
    healthy = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
  }

  EVP_MD_CTX* context;
  bool healthy = false;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size) {
  // One failed update makes later ones do nothing until Start runs again, so Finish cannot return
  // a digest of partial input.
  if (state_->healthy && size > 0) {
    state_->healthy = EVP_DigestUpdate(state_->context, data, size) == 1;
  }
}

bool Sha256::Finish(unsigned char (&digest)[32]) {
  unsigned char all[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool done =
      state_->healthy && EVP_DigestFinal_ex(state_->context, all, &length) == 1 && length == 32;
  // Runs on success and failure alike, so the object is ready for a new message; `digest` is
  // written only on success.
  state_->Start();
  if (done) {
    std::memcpy(digest, all, sizeof digest);
  }
  return done;
}

void Sha256::Reset() {
  state_->Start();
}

}  // namespace platform
