// The two places a download goes: a file named by its path (made when the first byte arrives),
// and a file that the caller made itself and that is reached only through its handle, with the
// SHA-256 of the bytes taken as they are written.
#pragma once

#include <string>

#include "net/download_sink.h"
#include "platform/files.h"
#include "platform/owned_file.h"
#include "util/background_sha256.h"

// Writes to `path`, created (or truncated) when the first byte arrives; a download without a
// body leaves an existing file alone. Discarding removes the file it made.
class PathSink : public DownloadSink {
 public:
  explicit PathSink(std::string path) : path_(std::move(path)) {}
  ~PathSink() override;
  PathSink(const PathSink&) = delete;
  PathSink& operator=(const PathSink&) = delete;

  bool Write(const char* data, std::size_t size) override;
  bool StartOver() override;
  void Discard() override;
  std::uint64_t Size() const override { return size_; }

 private:
  std::string path_;
  platform::OutputFile file_;
  std::uint64_t size_ = 0;
};

// Appends to an open owned file and keeps the digest of what it holds, taken on a thread of its
// own while the download goes on, so the file is never read a second time to check it.
class HashingOwnedFileSink : public DownloadSink {
 public:
  explicit HashingOwnedFileSink(platform::OwnedFile& file) : file_(file) {}

  bool Write(const char* data, std::size_t size) override;
  bool StartOver() override;
  void Discard() override;
  std::uint64_t Size() const override { return file_.Size(); }
  // The SHA-256 of everything the file holds (64 lower-case hexadecimal digits); call once.
  std::string FinishDigest() { return digest_.FinishHex(); }

 private:
  platform::OwnedFile& file_;
  BackgroundSha256 digest_;
};
