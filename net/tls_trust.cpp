// Certificate checks and redirect policy for libcurl handles.
#include "net/tls_trust.h"

#include "product/service_endpoints.h"

void ApplyTrust(CURL* handle, const std::string& caFile) {
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // Where the TLS library checks revocation (Schannel on Windows), a revocation server that
  // cannot be reached, as behind many companies' firewalls, does not fail the transfer; a
  // certificate found revoked still does. OpenSSL does not check revocation unless asked.
  curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
  if (!caFile.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    return;
  }
  const std::string& extra = Endpoints().extraCaPem;
  if (extra.empty()) {
    return;
  }
  // The built-in bundle takes the file's place (libcurl copies it); the system's certificates
  // stay trusted through their folder, which OpenSSL consults beside it.
  curl_blob blob{const_cast<char*>(extra.data()), extra.size(), CURL_BLOB_COPY};
  curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (info != nullptr && info->age >= CURLVERSION_SEVENTH && info->capath != nullptr) {
    curl_easy_setopt(handle, CURLOPT_CAPATH, info->capath);
  }
}

void ApplyRedirectPolicy(CURL* handle, const std::string& url) {
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 20L);
  const bool secure = url.rfind("https://", 0) == 0;
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
}
