// SHA-256 digests through the system's cryptography (CNG on Windows, libcrypto on the stand-in
// machine), which uses the processor's SHA instructions where it has them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // Adds bytes to the digest.
  void Update(const void* data, std::size_t size);
  // The digest of everything added since construction or the last Reset, as 64 lower-case
  // hexadecimal digits; starts a new digest. Empty when the system's cryptography failed.
  std::string FinishHex();
  // Forgets everything added: a new digest starts.
  void Reset();

 private:
  // The system's part: the digest of everything added into `digest`, and a new digest starts.
  // False when the system's cryptography failed.
  bool Finish(unsigned char (&digest)[32]);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
