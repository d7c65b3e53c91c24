// SHA-256 digests through the system's cryptography, on either system: the published test
// vectors, one digest over many updates, and starting again.
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha256Test, KnownDigests) {
  struct Case {
    std::string data;
    int repeat;
    const char* hex;
  };
  const Case cases[] = {
      {"", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000, 'a'), 1000,
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  platform::Sha256 digest;
  for (const Case& c : cases) {
    for (int i = 0; i < c.repeat; ++i) {
      digest.Update(c.data.data(), c.data.size());
    }
    EXPECT_EQ(digest.FinishHex(), c.hex) << c.data.substr(0, 10);
  }
  digest.Update("forgotten", 9);
  digest.Reset();
  digest.Update("abc", 3);
  EXPECT_EQ(digest.FinishHex(), cases[1].hex);
}

}  // namespace
