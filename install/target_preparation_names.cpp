// Case folding and the executable name match of the target folder preparation.
#include "install/target_preparation_names.h"

#include "platform/code_page.h"

namespace {

constexpr std::u16string_view kExeSuffix = u".exe";

bool InRange(char16_t c, char16_t first, char16_t last) {
  return c >= first && c <= last;
}

// Latin Extended-A pairs each capital with the small letter next to it: capitals on even code
// points in three runs, on odd ones in two; Y with diaeresis has its small letter in Latin-1.
char16_t FoldLatinExtendedA(char16_t c) {
  if (c == u'\u0178') {
    return u'\u00FF';
  }
  const bool evenCapital = InRange(c, u'\u0100', u'\u012F') || InRange(c, u'\u0132', u'\u0137') ||
                           InRange(c, u'\u014A', u'\u0177');
  const bool oddCapital = InRange(c, u'\u0139', u'\u0148') || InRange(c, u'\u0179', u'\u017E');
  if ((evenCapital && c % 2 == 0) || (oddCapital && c % 2 == 1)) {
    return static_cast<char16_t>(c + 1);
  }
  return c;
}

char16_t FoldUnit(char16_t c) {
  if (InRange(c, u'A', u'Z') || (InRange(c, u'\u00C0', u'\u00DE') && c != u'\u00D7') ||
      (InRange(c, u'\u0391', u'\u03AB') && c != u'\u03A2') || InRange(c, u'\u0410', u'\u042F')) {
    return static_cast<char16_t>(c + 0x20);
  }
  if (InRange(c, u'\u0100', u'\u017F')) {
    return FoldLatinExtendedA(c);
  }
  if (InRange(c, u'\u0400', u'\u040F')) {
    return static_cast<char16_t>(c + 0x50);
  }
  switch (c) {
    case u'\u0386':
      return u'\u03AC';
    case u'\u0388':
    case u'\u0389':
    case u'\u038A':
      return static_cast<char16_t>(c + 0x25);
    case u'\u038C':
      return u'\u03CC';
    case u'\u038E':
    case u'\u038F':
      return static_cast<char16_t>(c + 0x3F);
    default:
      return c;
  }
}

}  // namespace

std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& c : folded) {
    c = FoldUnit(c);
  }
  return folded;
}

// Reduced after the conversion: in a double-byte code page the byte of a backslash can be the
// second half of a character.
std::u16string FoldedFileName(std::string_view ansiPath) {
  const std::u16string wide = platform::AnsiToWide(ansiPath);
  const std::size_t backslash = wide.rfind(u'\\');
  return FoldCase(backslash == std::u16string::npos
                      ? std::u16string_view(wide)
                      : std::u16string_view(wide).substr(backslash + 1));
}

bool ExecutableNameMatches(std::u16string_view exe, std::u16string_view wanted) {
  if (wanted.empty()) {
    return false;
  }
  if (exe == wanted) {
    return true;
  }
  return !wanted.ends_with(kExeSuffix) && exe.size() == wanted.size() + kExeSuffix.size() &&
         exe.starts_with(wanted) && exe.ends_with(kExeSuffix);
}
