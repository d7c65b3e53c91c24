// The request record of HttpClient::Post and the fixed-size buffer that receives its answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr std::int32_t kResponseBufferSize = 102400;

// The response body of one Post. Storage is one block of kResponseBufferSize bytes, allocated
// when the first body chunk arrives and never grown; the bytes are not NUL-terminated.
struct ResponseBuffer {
  std::unique_ptr<std::uint8_t[]> data;
  std::int32_t length = 0;
  std::int32_t capacity = 0;
  // Set once a chunk did not fit: nothing more of that response is stored, so `data` always
  // holds an unbroken prefix of the body.
  bool truncated = false;

  std::string Text() const;
  // Frees the storage (the buffer is as new afterwards).
  void Release();
};

struct HttpRequest {
  std::string method;  // "POST" or "post": a POST with the body; anything else: a GET
  std::string url;
  ResponseBuffer* response = nullptr;  // must outlive the call
  std::vector<std::string> headers;    // complete header lines; empty entries are skipped
  const char* body = nullptr;          // not copied: must stay valid until the call returns
  long bodyLength = 0;
  std::string cookieFile;  // read before the transfer when not empty
  std::string caFile;      // trusted CA bundle when not empty; else the system's trust store
  std::int32_t timeoutSeconds = 0;  // > 0: the connect limit and the whole-transfer limit
};
