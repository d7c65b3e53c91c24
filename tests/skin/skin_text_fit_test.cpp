// Every text of the program's windows fits where its layout puts it, as pango measures it with
// the font the program draws with (the Windows build checks the same with DirectWrite).
#include <gtest/gtest.h>

#include "skin_resources.h"
#include "skin_text_fit.h"
#include "toolkit/markup/font_table.h"
#include "toolkit/render/cairo/cairo_canvas.h"
#include "toolkit/skin/resource_table.h"
#include "toolkit/skin/skin_store.h"

namespace {

TEST(SkinTexts, NothingIsCutInTheNineLayouts) {
  toolkit::SetProgramResources(&tessaron_res::SkinResources());
  ASSERT_TRUE(toolkit::SkinStore::Instance().OpenResourceArchive("ZIPRES", 151));
  toolkit::render::CairoTextMetrics metrics;
  const auto clipped = skin_test::ClippedTexts(metrics);
  for (const std::string& line : clipped)
    ADD_FAILURE() << line;
  toolkit::FontTable::Shared().Clear();
  toolkit::SkinStore::Instance().Reset();
  toolkit::SetProgramResources(nullptr);
}

}  // namespace
