// The download sinks over the platform's files.
#include "net/file_sinks.h"

// Stores download bodies either in a file created by path or in one the caller owns. PathSink
// opens its file lazily and counts its bytes itself, while OwnedFileSink relies on the file's own
// size and keeps the optional digest in step with each append and reset.
PathSink::~PathSink() {
  file_.Close();
}

bool PathSink::Write(const char* data, std::size_t size) {
  if (!file_.IsOpen()) {
    file_ = platform::OutputFile::Create(path_);
    if (!file_.IsOpen()) {
      return false;
    }
  }
  const std::size_t written = file_.Write(data, size);
  size_ += written;
  return written == size;
}

bool PathSink::StartOver() {
  size_ = 0;
  if (!file_.IsOpen()) {
    return true;
  }
  file_.Close();
  file_ = platform::OutputFile::Create(path_);  // "wb": empty again
  return file_.IsOpen();
}

void PathSink::Discard() {
  // Asked before closing, because afterwards an open file could not be told from one never made,
  // which must not be deleted.
  const bool made = file_.IsOpen();
  file_.Close();
  if (made) {
    platform::DeleteFile(path_);
  }
  size_ = 0;
}

OwnedFileSink::OwnedFileSink(platform::OwnedFile& file, bool takeDigest)
    : file_(file), digest_(takeDigest ? std::make_unique<platform::Sha256>() : nullptr) {}

bool OwnedFileSink::Write(const char* data, std::size_t size) {
  if (digest_) {
    digest_->Update(data, size);
  }
  return file_.Append(data, size);
}

bool OwnedFileSink::StartOver() {
  // The digest must restart with the file, or it would still cover the dropped bytes.
  if (digest_) {
    digest_->Reset();
  }
  return file_.Clear();
}

void OwnedFileSink::Discard() {
  if (digest_) {
    digest_->Reset();
  }
  file_.Clear();
}

std::string OwnedFileSink::FinishDigest() {
  return digest_ ? digest_->FinishHex() : std::string();
}
