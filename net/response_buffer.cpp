// The response buffer's helpers.
#include "net/http_request.h"

// Text copies exactly length bytes, zero bytes included, so the string stays usable after Release
// frees the block.
std::string ResponseBuffer::Text() const {
  if (!data || length <= 0) {
    return {};
  }
  return std::string(reinterpret_cast<const char*>(data.get()), static_cast<std::size_t>(length));
}

void ResponseBuffer::Release() {
  data.reset();
  length = 0;
  capacity = 0;
  truncated = false;
}
