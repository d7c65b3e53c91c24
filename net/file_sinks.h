// The two places a download goes: a file named by its path (made when the first byte arrives),
// and a file that the caller made itself and that is reached only through its handle, with the
// SHA-256 of the bytes taken as they are written.
#pragma once

#include <memory>
#include <string>

#include "net/download_sink.h"
#include "platform/files.h"
#include "platform/owned_file.h"
#include "platform/sha256.h"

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

// Appends to an open owned file and, when asked, keeps the digest of what it holds, taken as the
// bytes arrive, so the file is never read a second time to check it.
class OwnedFileSink : public DownloadSink {
 public:
  OwnedFileSink(platform::OwnedFile& file, bool takeDigest);

  bool Write(const char* data, std::size_t size) override;
  bool StartOver() override;
  void Discard() override;
  std::uint64_t Size() const override { return file_.Size(); }
  // The SHA-256 of everything the file holds (64 lower-case hexadecimal digits); empty when no
  // digest was asked for. Call once.
  std::string FinishDigest();

 private:
  platform::OwnedFile& file_;
  std::unique_ptr<platform::Sha256> digest_;  // null: no digest asked for
};
