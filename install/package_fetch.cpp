// Making the package file and the two downloads into it.
#include "install/package_fetch.h"

#include "net/http_client.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "product/service_endpoints.h"
#include "util/install_log.h"

namespace {

constexpr int kCreateAttempts = 3;

platform::OwnedFile MakePackageFile(const std::string& path) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    platform::DeleteFile(path);
    platform::OwnedFile file = platform::OwnedFile::CreateNew(path);
    if (file.IsOpen()) {
      LogLine("package file made: " + path);
      return file;
    }
    LogLine("the package file cannot be made as a new file: " + platform::LastSystemErrorText());
  }
  return platform::OwnedFile();
}

}  // namespace

platform::OwnedFile FetchPackage(const std::string& path, const PackageSource& source) {
  platform::OwnedFile file = MakePackageFile(path);
  if (!file.IsOpen()) {
    return file;
  }
  LogLine("download: " + (source.url.empty() ? std::string("(no URL)") : source.url) +
          (source.sha256.empty() ? ", no digest announced" : ", SHA-256 " + source.sha256));
  if (HttpClient::DownloadFile(source.url, file, source.sha256) == 0) {
    return file;  // an empty body included: there is then no package, as without a file
  }
  // The first download failed: the file is empty again, and the built-in URL goes into the same
  // file, even when it was the first URL already.
  const std::string fallback = FallbackPackageUrl();
  LogLine("download from the built-in URL: " + fallback);
  if (HttpClient::DownloadFile(fallback, file, "") != 0) {
    file.Clear();
  }
  return file;
}
