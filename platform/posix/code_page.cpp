// ANSI code page conversions through iconv, with the system's rules for what iconv rejects:
// Windows-1252's five undefined bytes pass through as C1 controls, unmappable text becomes "?".
#include "platform/code_page.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <string>

#include "platform/posix/system_root.h"

namespace platform {
namespace {

// Converts text between the ANSI code page in force and UTF-16 units. AnsiToWide and WideToAnsi
// both ask AnsiCodePage first, hand UTF-8 to the UTF-8 helpers, and otherwise run an Iconv over
// little-endian UTF-16 bytes, which AppendUtf16Le and FromUtf16Le translate from and to units.
// Iconv::Convert does the looping and calls back at each rejected sequence, so the choice of
// replacement stays with its caller.
constexpr unsigned kUtf8CodePage = 65001;
constexpr std::array<unsigned char, 5> k1252Holes = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

bool Is1252Hole(unsigned value) {
  for (const unsigned char hole : k1252Holes) {
    if (value == hole) {
      return true;
    }
  }
  return false;
}

std::string CharsetOf(unsigned codePage) {
  return codePage == kUtf8CodePage ? "UTF-8" : "CP" + std::to_string(codePage);
}

class Iconv {
 public:
  Iconv(const std::string& to, const std::string& from)
      : cd_(::iconv_open(to.c_str(), from.c_str())) {}
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  ~Iconv() {
    if (IsOpen()) {
      ::iconv_close(cd_);
    }
  }
  // iconv_open reports failure as (iconv_t)-1, not as null, and such a value must not reach iconv
  // or iconv_close.
  bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; at each sequence iconv rejects, `onBad` appends the replacement to
  // `out` and returns how many input bytes it stands for (at least 1).
  template <typename OnBad>
  void Convert(std::string_view in, std::string& out, OnBad onBad) {
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::array<char, 4096> buffer{};
    while (srcLeft > 0) {
      char* dst = buffer.data();
      std::size_t dstLeft = buffer.size();
      const std::size_t result = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      // Saved at once, because the append below may allocate and change errno.
      const int error = errno;
      out.append(buffer.data(), static_cast<std::size_t>(dst - buffer.data()));
      if (result != static_cast<std::size_t>(-1) || error == E2BIG) {
        // Either the input is used up or only the buffer was full; src and srcLeft have already
        // moved on, so the loop resumes from there.
        continue;
      }
      // The clamp keeps srcLeft from wrapping below zero when onBad claims two bytes and one is
      // left. A claim of 0 would repeat the same rejection forever.
      const std::size_t skip = std::min(srcLeft, onBad(std::string_view(src, srcLeft), out));
      src += skip;
      srcLeft -= skip;
      ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
  }

 private:
  iconv_t cd_;
};

void AppendUtf16Le(std::string& out, char16_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

std::u16string FromUtf16Le(const std::string& bytes) {
  std::u16string wide(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // The unsigned char casts stop a byte such as 0xAC from being sign-extended over the high
    // byte: AC 20 gives 0x20AC.
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return wide;
}

}  // namespace

// A code page that iconv does not know falls back to the default, so conversions always work.
unsigned AnsiCodePage() {
  static std::mutex mutex;
  static unsigned checkedFor = 0;
  static unsigned effective = posix::kDefaultCodePage;
  const unsigned wanted = posix::SystemRootCodePage();
  std::lock_guard lock(mutex);
  // Opening a converter just to probe is done again only when the wanted code page changes;
  // otherwise the cached answer serves.
  if (wanted != checkedFor) {
    checkedFor = wanted;
    const Iconv probe("UTF-16LE", CharsetOf(wanted));
    effective = probe.IsOpen() ? wanted : posix::kDefaultCodePage;
  }
  return effective;
}

std::u16string AnsiToWide(std::string_view ansi) {
  const unsigned codePage = AnsiCodePage();
  if (codePage == kUtf8CodePage) {
    return Utf8ToWide(ansi);
  }
  Iconv cd("UTF-16LE", CharsetOf(codePage));
  if (!cd.IsOpen()) {
    return std::u16string(ansi.size(), u'?');
  }
  std::string bytes;
  cd.Convert(ansi, bytes, [codePage](std::string_view rest, std::string& out) -> std::size_t {
    const auto byte = static_cast<unsigned char>(rest[0]);
    // In 1252 the byte 0x81 becomes the unit 0x0081; in other code pages a rejected byte becomes
    // "?".
    AppendUtf16Le(out, codePage == 1252 && Is1252Hole(byte) ? byte : u'?');
    return 1;
  });
  return FromUtf16Le(bytes);
}

std::string WideToAnsi(std::u16string_view wide) {
  const unsigned codePage = AnsiCodePage();
  if (codePage == kUtf8CodePage) {
    return WideToUtf8(wide);
  }
  Iconv cd(CharsetOf(codePage), "UTF-16LE");
  if (!cd.IsOpen()) {
    return std::string(wide.size(), '?');
  }
  std::string bytes;
  bytes.reserve(wide.size() * 2);
  for (const char16_t unit : wide) {
    AppendUtf16Le(bytes, unit);
  }
  std::string out;
  // One "?" per rejected UTF-16 unit, as the system's table-driven conversion does.
  cd.Convert(bytes, out, [codePage](std::string_view rest, std::string& result) -> std::size_t {
    const unsigned unit =
        rest.size() >= 2 ? static_cast<unsigned char>(rest[0]) |
                               (static_cast<unsigned>(static_cast<unsigned char>(rest[1])) << 8)
                         : 0xFFFFu;
    result.push_back(codePage == 1252 && Is1252Hole(unit) ? static_cast<char>(unit) : '?');
    return 2;
  });
  return out;
}

}  // namespace platform
