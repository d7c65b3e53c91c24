// Text with DirectWrite: one text format per font, its face resolved once (the named family when
// the system has it, else the system's user-interface face, so text is never left undrawn), and
// layouts of one line or wrapped, with the measures the toolkit lays text out by.
#pragma once

#include "toolkit/render/win32/windows_headers.h"

#include <string>
#include <string_view>

#include "toolkit/paint/canvas.h"
#include "toolkit/render/win32/com_ptr.h"

namespace toolkit::win32 {

// The family that text in `face` is drawn with: `face` itself when the system's font collection
// holds it, else the system's user-interface face, else any face the collection holds. Empty only
// when the system has no DirectWrite or no font at all.
std::wstring ResolveFontFamily(const std::string& face);

// A layout of utf8 in font. wrap_width > 0: wrapped at that width (words, else characters) and
// aligned inside it by h_align; otherwise one line, left-aligned, as wide as it is. nullptr when
// DirectWrite cannot make it.
ComPtr<IDWriteTextLayout> MakeTextLayout(const FontSpec& font, std::string_view utf8,
                                         int wrap_width, HAlign h_align);

// Pixel size of a layout as the toolkit counts it: the logical box, rounded up.
Size LayoutPixelSize(IDWriteTextLayout* layout);

// Text measurement without a drawing surface; the same numbers as the canvas gives.
class DWriteTextMetrics : public TextMetrics {
 public:
  int TextWidth(const FontSpec& font, std::string_view utf8) override;
  int LineHeight(const FontSpec& font) override;
};

}  // namespace toolkit::win32
