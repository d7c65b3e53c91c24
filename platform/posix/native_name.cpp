// Native names to ANSI, with a shortcut for ASCII names: listing a large folder must not pay a
// code page conversion per entry.
#include "platform/posix/native_name.h"

#include "platform/code_page.h"

namespace platform::posix {

std::string NativeNameToAnsi(std::string_view nativeName) {
  for (const char c : nativeName) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return WideToAnsi(Utf8ToWide(nativeName));
    }
  }
  return std::string(nativeName);
}

}  // namespace platform::posix
