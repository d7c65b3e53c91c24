// DirectWrite fonts and layouts, cached per font.
#include "toolkit/render/win32/dwrite_text.h"

#include "toolkit/render/win32/windows_headers.h"

#include <cmath>
#include <map>
#include <tuple>

#include "toolkit/render/win32/graphics_factories.h"
#include "toolkit/render/win32/utf16.h"

namespace toolkit::win32 {
namespace {

// One line is laid out in a box this wide; nothing the toolkit draws comes near it.
constexpr float kUnboundedWidth = 100000.0f;

// An unknown name is not an error for FindFamilyName: the call succeeds and clears exists, so both
// have to be tested. An empty name, as a failed SystemUiFace returns, is rejected first.
bool HasFamily(IDWriteFontCollection* fonts, const std::wstring& family) {
  UINT32 index = 0;
  BOOL exists = FALSE;
  return !family.empty() && SUCCEEDED(fonts->FindFamilyName(family.c_str(), &index, &exists)) &&
         exists;
}

// The face the system draws its own dialogs with.
std::wstring SystemUiFace() {
  NONCLIENTMETRICSW metrics{};
  // Windows recognises the structure's version by this size, so it has to be set before the call.
  metrics.cbSize = sizeof metrics;
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return {};
  return metrics.lfMessageFont.lfFaceName;
}

// Last resort when no preferred face is installed: the name of the collection's first family, in
// the first language it lists. An empty string means that some step failed.
std::wstring FirstFamily(IDWriteFontCollection* fonts) {
  ComPtr<IDWriteFontFamily> family;
  ComPtr<IDWriteLocalizedStrings> names;
  UINT32 length = 0;
  if (fonts->GetFontFamilyCount() == 0 || FAILED(fonts->GetFontFamily(0, family.Put())) ||
      FAILED(family->GetFamilyNames(names.Put())) || names->GetCount() == 0 ||
      FAILED(names->GetStringLength(0, &length))) {
    return {};
  }
  // The reported length leaves out the terminating zero, but GetString needs room for it. The
  // resize below drops it again.
  std::wstring name(length + 1, L'\0');
  if (FAILED(names->GetString(0, name.data(), length + 1)))
    return {};
  name.resize(length);
  return name;
}

IDWriteTextFormat* FormatFor(const FontSpec& font) {
  using Key = std::tuple<std::string, int, bool, bool>;
  static std::map<Key, ComPtr<IDWriteTextFormat>> formats;
  // Underline is absent because it is applied to the layout, so underlined and plain text share a
  // format.
  Key key{font.face, font.size, font.bold, font.italic};
  auto it = formats.find(key);
  if (it != formats.end())
    return it->second.Get();
  ComPtr<IDWriteTextFormat> format;
  IDWriteFactory* factory = DWriteFactory();
  const std::wstring family = ResolveFontFamily(font.face);
  // The size is the character height in pixels; with no scaling a pixel is one DIP.
  if (!factory || family.empty() ||
      FAILED(factory->CreateTextFormat(
          family.c_str(), nullptr, font.bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL,
          font.italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL,
          DWRITE_FONT_STRETCH_NORMAL, static_cast<float>(font.size), L"", format.Put()))) {
    format.Reset();
  }
  // A null format is stored as well, so a font that could not be made is not tried again. The map
  // keeps the reference; callers get a borrowed pointer.
  return formats.emplace(key, format).first->second.Get();
}

}  // namespace

// The answer is remembered per face, even when empty, so the font collection is searched once for
// each name.
std::wstring ResolveFontFamily(const std::string& face) {
  static std::map<std::string, std::wstring> resolved;
  auto it = resolved.find(face);
  if (it != resolved.end())
    return it->second;
  std::wstring family;
  ComPtr<IDWriteFontCollection> fonts;
  IDWriteFactory* factory = DWriteFactory();
  if (factory && SUCCEEDED(factory->GetSystemFontCollection(fonts.Put(), FALSE))) {
    // A missing face would draw nothing at all: fall back to the faces every system has.
    for (const std::wstring& candidate :
         {Utf16(face), SystemUiFace(), std::wstring(L"Segoe UI"), std::wstring(L"Tahoma")}) {
      // The first candidate found wins, so the requested face goes before the system's own.
      if (HasFamily(fonts.Get(), candidate)) {
        family = candidate;
        break;
      }
    }
    if (family.empty())
      family = FirstFamily(fonts.Get());
  }
  resolved.emplace(face, family);
  return family;
}

ComPtr<IDWriteTextLayout> MakeTextLayout(const FontSpec& font, std::string_view utf8,
                                         int wrap_width, HAlign h_align) {
  ComPtr<IDWriteTextLayout> layout;
  IDWriteTextFormat* format = FormatFor(font);
  // A format exists only if the factory does, so past this point DWriteFactory can be used without
  // a check.
  if (!format)
    return layout;
  const std::wstring text = Utf16(utf8);
  const bool wrap = wrap_width > 0;
  if (FAILED(
          DWriteFactory()->CreateTextLayout(text.c_str(), static_cast<UINT32>(text.size()), format,
                                            wrap ? static_cast<float>(wrap_width) : kUnboundedWidth,
                                            kUnboundedWidth, layout.Put()))) {
    layout.Reset();
    return layout;
  }
  layout->SetWordWrapping(wrap ? DWRITE_WORD_WRAPPING_WRAP : DWRITE_WORD_WRAPPING_NO_WRAP);
  layout->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_NEAR);
  // An unwrapped line stays leading whatever h_align says: centring it in the 100000-wide box
  // would put the text near 50000. DrawText shifts such lines itself.
  DWRITE_TEXT_ALIGNMENT align = DWRITE_TEXT_ALIGNMENT_LEADING;
  if (wrap && h_align == HAlign::kCenter)
    align = DWRITE_TEXT_ALIGNMENT_CENTER;
  if (wrap && h_align == HAlign::kRight)
    align = DWRITE_TEXT_ALIGNMENT_TRAILING;
  layout->SetTextAlignment(align);
  // The range counts UTF-16 units, so it takes the length of the converted text and not of the
  // UTF-8 input.
  if (font.underline)
    layout->SetUnderline(TRUE, DWRITE_TEXT_RANGE{0, static_cast<UINT32>(text.size())});
  return layout;
}

// A null layout or failed measurement counts as 0 by 0. Fractions round up so that the box holds
// the text: 31.2 becomes 32.
Size LayoutPixelSize(IDWriteTextLayout* layout) {
  DWRITE_TEXT_METRICS m{};
  if (!layout || FAILED(layout->GetMetrics(&m)))
    return {};
  // Trailing blanks count, as they do where a label's text is measured to place what follows.
  return {static_cast<int>(std::ceil(m.widthIncludingTrailingWhitespace)),
          static_cast<int>(std::ceil(m.height))};
}

int DWriteTextMetrics::TextWidth(const FontSpec& font, std::string_view utf8) {
  if (utf8.empty())
    return 0;
  // The temporary pointer lives until the end of the whole expression, so the layout is still
  // there while it is measured.
  return LayoutPixelSize(MakeTextLayout(font, utf8, 0, HAlign::kLeft).Get()).width;
}

int DWriteTextMetrics::LineHeight(const FontSpec& font) {
  // Any short text would do for one line; the height comes from the font and leaves underline and
  // wrapping aside.
  return LayoutPixelSize(MakeTextLayout(font, "Ag", 0, HAlign::kLeft).Get()).height;
}

}  // namespace toolkit::win32
