// The current user's proxy settings record, written as the system writes it.
#include "tests/platform/win32/ie_proxy_settings.h"

#include <windows.h>

#include <cstdint>

namespace win32_test {
namespace {

// The proxy settings live in two places: one binary record under this key, and plain values under
// its parent key. Store writes both so that they agree.
constexpr char kConnections[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr char kSettings[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr char kRecord[] = "DefaultConnectionSettings";
constexpr std::uint32_t kMagic = 0x46;
// These are bits of the record's third field and are combined: a fixed proxy is stored as 1 | 2 =
// 3, a script as 1 | 4 = 5.
constexpr unsigned kDirect = 0x1;
constexpr unsigned kProxy = 0x2;
constexpr unsigned kScript = 0x4;

// Lowest byte first, whatever the machine's own order: 0x46 is appended as 46 00 00 00.
void AppendDword(std::vector<unsigned char>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<unsigned char>(value >> (8 * i)));
  }
}

// The length comes first and no terminator follows, so "ab" becomes 02 00 00 00 61 62 and an empty
// text is four zero bytes.
void AppendText(std::vector<unsigned char>& out, const std::string& text) {
  AppendDword(out, static_cast<std::uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

// The first query asks only for the size, the second fills the buffer. If the key or the value is
// absent, hadSaved_ stays false, which tells the destructor to delete the record instead of
// writing one.
IeProxySettings::IeProxySettings() {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kConnections, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD size = 0;
    if (::RegQueryValueExA(key, kRecord, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      saved_.resize(size);
      hadSaved_ =
          ::RegQueryValueExA(key, kRecord, nullptr, nullptr, saved_.data(), &size) == ERROR_SUCCESS;
    }
    ::RegCloseKey(key);
  }
}

IeProxySettings::~IeProxySettings() {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
    if (hadSaved_) {
      ::RegSetValueExA(key, kRecord, 0, REG_BINARY, saved_.data(),
                       static_cast<DWORD>(saved_.size()));
    } else {
      ::RegDeleteValueA(key, kRecord);
    }
    ::RegCloseKey(key);
  }
  const DWORD off = 0;
  ::RegSetKeyValueA(HKEY_CURRENT_USER, kSettings, "ProxyEnable", REG_DWORD, &off, sizeof off);
}

void IeProxySettings::UseFixedProxy(const std::string& proxy, const std::string& bypass) {
  Store(kDirect | kProxy, proxy, bypass, "");
}

void IeProxySettings::UseScript(const std::string& url) {
  Store(kDirect | kScript, "", "", url);
}

void IeProxySettings::UseDirect() {
  Store(kDirect, "", "", "");
}

void IeProxySettings::Store(unsigned flags, const std::string& proxy, const std::string& bypass,
                            const std::string& script) {
  // Shared by all objects in the process and raised before use, so the first record carries 2 and
  // no later one repeats its predecessor's number.
  static std::uint32_t counter = 1;
  std::vector<unsigned char> record;
  // The order of the fields is the format: three numbers, then proxy, bypass list and script
  // address as counted texts, then 32 zero bytes. With all texts empty that is 12 + 12 + 32 = 56
  // bytes.
  AppendDword(record, kMagic);
  AppendDword(record, ++counter);
  AppendDword(record, flags);
  AppendText(record, proxy);
  AppendText(record, bypass);
  AppendText(record, script);
  record.resize(record.size() + 32, 0);
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
    ::RegSetValueExA(key, kRecord, 0, REG_BINARY, record.data(), static_cast<DWORD>(record.size()));
    ::RegCloseKey(key);
  }
  // The plain values follow the same flags. Texts that are not used are written as empty strings,
  // so a proxy or script from an earlier call does not linger; each size counts the terminating
  // NUL, as REG_SZ data should.
  const DWORD enable = (flags & kProxy) != 0 ? 1 : 0;
  ::RegSetKeyValueA(HKEY_CURRENT_USER, kSettings, "ProxyEnable", REG_DWORD, &enable, sizeof enable);
  ::RegSetKeyValueA(HKEY_CURRENT_USER, kSettings, "ProxyServer", REG_SZ, proxy.c_str(),
                    static_cast<DWORD>(proxy.size() + 1));
  ::RegSetKeyValueA(HKEY_CURRENT_USER, kSettings, "ProxyOverride", REG_SZ, bypass.c_str(),
                    static_cast<DWORD>(bypass.size() + 1));
  ::RegSetKeyValueA(HKEY_CURRENT_USER, kSettings, "AutoConfigURL", REG_SZ, script.c_str(),
                    static_cast<DWORD>(script.size() + 1));
}

}  // namespace win32_test
