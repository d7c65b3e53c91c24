// Where the body of a download goes: written in order, started over when the server sends the
// whole body again, and thrown away when the download fails.
#pragma once

#include <cstddef>
#include <cstdint>

class DownloadSink {
 public:
  virtual ~DownloadSink() = default;

  // Adds bytes at the end. False when they cannot be stored (the download then fails).
  virtual bool Write(const char* data, std::size_t size) = 0;
  // Drops everything written: the next byte is the body's first again. False when that fails.
  virtual bool StartOver() = 0;
  // Drops everything written, after a failed download: nothing of it may survive.
  virtual void Discard() = 0;
  // The number of bytes written and kept.
  virtual std::uint64_t Size() const = 0;
};
