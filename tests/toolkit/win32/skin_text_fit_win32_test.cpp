// Every text of the program's windows fits where its layout puts it, as DirectWrite measures it
// with the font the Windows program draws with (the Linux build checks the same with pango).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "tests/skin/skin_text_fit.h"
#include "toolkit/markup/font_table.h"
#include "toolkit/render/win32/dwrite_text.h"
#include "toolkit/skin/skin_store.h"

namespace {

TEST(SkinTexts, NothingIsCutInTheNineLayouts) {
  std::ifstream in(TESSARON_SKIN_ZIP, std::ios::binary);
  ASSERT_TRUE(in) << TESSARON_SKIN_ZIP;
  const std::vector<std::uint8_t> zip{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
  ASSERT_TRUE(toolkit::SkinStore::Instance().OpenArchive(zip));
  toolkit::win32::DWriteTextMetrics metrics;
  for (const std::string& line : skin_test::ClippedTexts(metrics))
    ADD_FAILURE() << line;
  toolkit::FontTable::Shared().Clear();
  toolkit::SkinStore::Instance().Reset();
}

}  // namespace
