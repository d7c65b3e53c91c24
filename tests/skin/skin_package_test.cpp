// The skin package as the program carries it: the ZIP embedded as resource "ZIPRES" 151, its
// container rules (flat, deflated, unencrypted, no comment, exactly our entries), the pictures'
// formats and sizes, the byte-order marks, and every layout parsing and building cleanly.
#include <gtest/gtest.h>
#include <zip.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "skin_resources.h"
#include "toolkit/markup/layout_builder.h"
#include "toolkit/render/cairo/image_cache.h"
#include "toolkit/skin/resource_table.h"
#include "toolkit/skin/skin_archive.h"
#include "toolkit/skin/skin_store.h"

namespace {

// A missing resource comes back as an empty span, so the caller can fail with its own message
// instead of dereferencing an empty optional.
std::span<const std::uint8_t> EmbeddedPackage() {
  auto bytes = toolkit::FindResource(tessaron_res::SkinResources(), "ZIPRES", 151);
  return bytes ? *bytes : std::span<const std::uint8_t>();
}

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

struct Picture {
  const char* name;
  int width;
  int height;
};

// Every picture of the package. The eight pictures that nothing shows are left out; the scroll
// bar track scroll1.png is supplied (docs/skin.md, "The skin package").
constexpr Picture kPictures[] = {
    {"logo_line.png", 181, 24},
    {"min2.png", 14, 14},
    {"close2.png", 14, 14},
    {"close_l.png", 9, 7},
    {"line.png", 656, 2},
    {"btn_installation_normal.png", 154, 66},
    {"btn_installation_hovered.png", 154, 66},
    {"btn_installation_pressed.png", 154, 66},
    {"btn_installation_disable.png", 154, 66},
    {"arrow_down.png", 8, 7},
    {"arrow_down_hover.png", 8, 7},
    {"arrow_down_pressed.png", 8, 7},
    {"arrow_up.png", 8, 7},
    {"arrow_up_hover.png", 8, 7},
    {"arrow_up_pressed.png", 8, 7},
    {"pathline.png", 495, 35},
    {"modify.png", 108, 35},
    {"bg0.jpg", 656, 325},
    {"bg1.jpg", 656, 325},
    {"bg2.jpg", 656, 325},
    {"process_top.png", 490, 4},
    {"hide.png", 104, 36},
    {"hide_pressed.png", 104, 36},
    {"hide_disable.png", 104, 36},
    {"msgWarning.png", 51, 51},
    {"warning.png", 49, 48},
    {"sho.png", 67, 27},
    {"ok.png", 67, 27},
    {"ok_ho.png", 67, 27},
    {"head.png", 600, 32},
    {"scroll.png", 8, 50},
    {"scroll1.png", 8, 33},
};

// The bom flag is checked both ways: a missing mark fails where it is true, and an unexpected one
// fails where it is false.
struct LayoutFile {
  const char* name;
  bool bom;
};

// Together with kPictures this is the full list of permitted entries, 9 layouts and 32 pictures,
// so adding or dropping a file in the package means changing one of the two tables.
constexpr LayoutFile kLayouts[] = {
    {"install.xml", true},    {"configpage.xml", true},     {"installingpage.xml", true},
    {"finishpage.xml", true}, {"msgBox.xml", false},        {"pathmsgbox.xml", false},
    {"eula.xml", false},      {"privacypolicy.xml", false}, {"default.xml", false},
};

// libzip over the embedded bytes.
class ZipView {
 public:
  // The third argument of zip_source_buffer_create is 0, so libzip does not free the bytes; they
  // must outlive the view. On any failure zip_ stays null, which callers have to check through
  // get().
  explicit ZipView(std::span<const std::uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (src) {
      // ZIP_CHECKCONS adds stricter consistency checks, so an archive whose headers disagree fails
      // to open.
      zip_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
      // A successful open takes over the source; after a failed one it still belongs to the caller
      // and has to be freed here.
      if (!zip_)
        zip_source_free(src);
    }
    zip_error_fini(&error);
  }
  ~ZipView() {
    // Discarding closes the archive without writing anything back and releases the source with it.
    if (zip_)
      zip_discard(zip_);
  }
  // A copy would hold the same handle and discard it a second time.
  ZipView(const ZipView&) = delete;
  ZipView& operator=(const ZipView&) = delete;
  zip_t* get() const { return zip_; }

 private:
  zip_t* zip_ = nullptr;
};

TEST(EmbeddedSkinPackage, IsAFlatDeflatedUnencryptedZipWithoutCommentHoldingExactlyOurEntries) {
  std::span<const std::uint8_t> bytes = EmbeddedPackage();
  ASSERT_FALSE(bytes.empty()) << "no resource ZIPRES 151 in the program's table";
  ZipView zip(bytes);
  ASSERT_TRUE(zip.get()) << "the resource is not a consistent ZIP archive";

  int comment_length = -1;
  const char* comment = zip_get_archive_comment(zip.get(), &comment_length, ZIP_FL_ENC_RAW);
  EXPECT_TRUE(comment == nullptr || comment_length == 0) << "archive comment present";

  std::set<std::string> names;
  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    ASSERT_EQ(zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st), 0);
    std::string name = st.name;
    SCOPED_TRACE(name);
    EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << "entry not in the root";
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    EXPECT_EQ(st.encryption_method, ZIP_EM_NONE);
    // Names are folded before insertion, so "Line.png" beside "line.png" is caught here. The set
    // comparison below could not see it, because a set keeps just one of the two.
    EXPECT_TRUE(names.insert(Lower(name)).second) << "two entries differ only in letter case";
  }
  std::set<std::string> expected;
  for (const LayoutFile& l : kLayouts)
    expected.insert(Lower(l.name));
  for (const Picture& p : kPictures)
    expected.insert(Lower(p.name));
  // Set equality reports missing and surplus entries alike; both sides are in lower case, so
  // "msgBox.xml" is compared as "msgbox.xml".
  EXPECT_EQ(names, expected);
}

class PackageFromResource : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is set before the archive is opened, since the open call names the resource by
    // type and number alone.
    toolkit::SetProgramResources(&tessaron_res::SkinResources());
    ASSERT_TRUE(toolkit::SkinStore::Instance().OpenResourceArchive("ZIPRES", 151));
    // The image cache is shared by the whole process; emptying it keeps pictures cached by an
    // earlier test from answering for this package.
    toolkit::render::ImageCache::Instance().Clear();
  }
  // Also runs when an assertion in SetUp fails, so the shared state is reset for later tests
  // either way.
  void TearDown() override {
    toolkit::render::ImageCache::Instance().Clear();
    toolkit::SkinStore::Instance().Reset();
    toolkit::SetProgramResources(nullptr);
  }
};

TEST_F(PackageFromResource, PicturesHaveTheirFormatAndPixelSize) {
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    auto bytes = toolkit::SkinStore::Instance().ReadImage(p.name);
    ASSERT_TRUE(bytes);
    std::string name = p.name;
    if (name.ends_with(".png")) {
      // The IHDR chunk: bit depth 8, colour type 6 (RGBA).
      ASSERT_GE(bytes->size(), 26u);
      // The offsets follow from the PNG layout: 8 signature bytes, 4 of chunk length, 4 of chunk
      // type, then width and height at 4 each, which puts the bit depth at 24 and the colour type
      // at 25.
      EXPECT_EQ((*bytes)[24], 8);
      EXPECT_EQ((*bytes)[25], 6);
    } else {
      ASSERT_GE(bytes->size(), 2u);
      EXPECT_EQ((*bytes)[0], 0xFF);  // JPEG start of image
      EXPECT_EQ((*bytes)[1], 0xD8);
    }
    // The header bytes alone do not show that a picture is readable, so its size is also asked of
    // the image cache.
    auto size = toolkit::render::ImageCache::Instance().SizeOf(p.name);
    ASSERT_TRUE(size) << "cannot be decoded";
    EXPECT_EQ(size->width, p.width);
    EXPECT_EQ(size->height, p.height);
  }
}

TEST_F(PackageFromResource, LayoutsHaveTheirByteOrderMarkParseAndBuildWithoutComplaint) {
  static constexpr std::uint8_t kBom[] = {0xEF, 0xBB, 0xBF};
  for (const LayoutFile& l : kLayouts) {
    SCOPED_TRACE(l.name);
    toolkit::ReadResult file = toolkit::SkinStore::Instance().ReadLayout(l.name);
    ASSERT_TRUE(file.ok());
    EXPECT_LE(file.bytes.size(), toolkit::kMaxLayoutBytes);
    // The length test comes first so that a file shorter than three bytes is not read past its
    // end.
    bool has_bom = file.bytes.size() >= 3 && std::equal(kBom, kBom + 3, file.bytes.begin());
    EXPECT_EQ(has_bom, l.bom);

    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(file.bytes.data(), file.bytes.size());
    EXPECT_TRUE(parsed) << parsed.description() << " at byte " << parsed.offset;

    toolkit::Layout layout;
    std::string error;
    ASSERT_TRUE(toolkit::LayoutBuilder().Build(l.name, layout, error)) << error;
    // A build can succeed and still leave diagnostics; each one counts as a failure of its own, so
    // a single run lists them all.
    for (const toolkit::Diagnostic& d : layout.diagnostics)
      ADD_FAILURE() << toolkit::FormatDiagnostic(d);
  }
}

}  // namespace
