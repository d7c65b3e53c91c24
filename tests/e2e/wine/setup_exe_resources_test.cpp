// What tessaron-setup.exe carries besides its code, read from the file as Windows reads it: the
// skin package (type "ZIPRES", 151, Chinese Simplified), the icon group 140 with its nine images,
// the manifest (administrator rights, common controls 6, aware of each monitor's scale) and the
// version resource.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "product/product_values.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Binary mode matters on Windows, where text mode would turn 0D 0A pairs into 0A and break a byte
// comparison.
Bytes FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file is mapped once for the whole suite and shared through the static module_, which the
// tests only read. It is mapped as data, so none of its code runs and its imports are not
// resolved.
class SetupExe : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = ::LoadLibraryExA(TESSARON_SETUP_EXE, nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  }
  static void TearDownTestSuite() {
    if (module_)
      ::FreeLibrary(module_);
    module_ = nullptr;
  }
  // A failed load leaves module_ null, and a fatal failure here keeps the test body from running
  // with it.
  void SetUp() override { ASSERT_TRUE(module_) << TESSARON_SETUP_EXE; }

  // A resource's bytes in the given language; empty when it is missing.
  static Bytes Resource(LPCWSTR type, LPCWSTR name, WORD language) {
    HRSRC found = ::FindResourceExW(module_, type, name, language);
    HGLOBAL loaded = found ? ::LoadResource(module_, found) : nullptr;
    const auto* data = static_cast<const std::uint8_t*>(loaded ? ::LockResource(loaded) : nullptr);
    // The bytes are copied, because the locked pointer belongs to the mapped module and is not
    // freed separately.
    return data ? Bytes(data, data + ::SizeofResource(module_, found)) : Bytes{};
  }

  static HMODULE module_;
};

HMODULE SetupExe::module_ = nullptr;

// The last parameter carries the caller's vector through the Windows callback. Returning FALSE
// would end the enumeration after the first language.
BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
  reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
  return TRUE;
}

TEST_F(SetupExe, HoldsTheSkinPackageAsZipres151InChineseSimplified) {
  const Bytes zip = Resource(L"ZIPRES", MAKEINTRESOURCEW(151),
                             MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED));
  EXPECT_EQ(zip, FileBytes(TESSARON_SKIN_ZIP)) << "the build's skin.zip, byte for byte";
  std::vector<WORD> languages;
  ::EnumResourceLanguagesW(module_, L"ZIPRES", MAKEINTRESOURCEW(151), &AddLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
  // 2052 is 0x0804, the same identifier as the MAKELANGID above: sublanguage 2 shifted left by 10,
  // plus primary language 4.
  EXPECT_EQ(languages, std::vector<WORD>{2052}) << "in that language only";
}

TEST_F(SetupExe, HoldsTheIconGroup140WithNineImages) {
  const Bytes group = Resource(MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, MAKEINTRESOURCEW(140),
                               MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
  ASSERT_GE(group.size(), 6u);
  // The group starts with three little-endian 16-bit fields, the image count being the third. The
  // size check before it keeps bytes 4 and 5 in range.
  const int count = group[4] | (group[5] << 8);
  ASSERT_EQ(count, 9);
  // A 6-byte header and nine 14-byte entries make 132 bytes; this exact size keeps the loop's
  // reads inside the buffer.
  ASSERT_EQ(group.size(), 6u + 9 * 14);
  std::set<std::pair<int, int>> images;  // (pixels, bits per pixel)
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* entry = group.data() + 6 + i * 14;
    // Width and height have one byte each, so 256 is stored as 0.
    const int width = entry[0] == 0 ? 256 : entry[0];
    const int height = entry[1] == 0 ? 256 : entry[1];
    EXPECT_EQ(width, height);
    images.emplace(width, entry[6] | (entry[7] << 8));
    // In a resource the entry ends in the id of a separate RT_ICON resource, where an .ico file
    // has an offset.
    const int id = entry[12] | (entry[13] << 8);
    HRSRC image = ::FindResourceW(module_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3) /* RT_ICON */);
    ASSERT_TRUE(image) << "image " << id;
    // The entry states its image's size in bytes 8 to 11, low byte first: A8 0E 00 00 means 3752.
    EXPECT_EQ(
        ::SizeofResource(module_, image),
        static_cast<DWORD>(entry[8] | (entry[9] << 8) | (entry[10] << 16) | (entry[11] << 24)));
  }
  // Three sizes at three depths give nine pairs. As the count is also nine, a duplicate image
  // would show up as a missing pair.
  std::set<std::pair<int, int>> want;
  for (int pixels : {48, 32, 16}) {
    for (int bits : {4, 8, 32})
      want.emplace(pixels, bits);
  }
  EXPECT_EQ(images, want);
}

TEST_F(SetupExe, ManifestAsksForAdministratorCommonControls6AndEachMonitorsScale) {
  const Bytes bytes = Resource(MAKEINTRESOURCEW(24) /* RT_MANIFEST */, MAKEINTRESOURCEW(1),
                               MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
  // The searches below match literal text, so a change of spacing or attribute order in the
  // manifest fails them too. A missing manifest gives an empty string, which fails each search.
  const std::string manifest(bytes.begin(), bytes.end());
  EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
  // Windows takes the first value it knows from this list; versions without dpiAwareness read the
  // older dpiAware element checked above.
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
}

TEST_F(SetupExe, VersionResourceNamesTheProductTheMakerAndTheVersion) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(TESSARON_SETUP_EXE, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoA(TESSARON_SETUP_EXE, 0, size, info.data()));
  const auto text = [&](const char* name) {
    char* value = nullptr;
    UINT length = 0;
    // The block is named by language id and code page in hexadecimal: 0410, then 04B0, which is
    // 1200 (Unicode).
    const std::string key = std::string("\\StringFileInfo\\041004B0\\") + name;
    if (!::VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
        length == 0) {
      return std::string("(missing)");
    }
    // The value points into info, so the text is copied out.
    return std::string(value);
  };
  EXPECT_EQ(text("ProductName"), kProductName);
  EXPECT_EQ(text("CompanyName"), kPublisher);
  EXPECT_EQ(text("ProductVersion"), kInitialProductVersion);
  EXPECT_EQ(text("FileVersion"), std::string(kInitialProductVersion) + ".0");
  EXPECT_EQ(text("OriginalFilename"), "tessaron-setup.exe");
  EXPECT_NE(text("FileDescription"), "(missing)");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Each half holds two 16-bit parts, high part first, so the two together read 6.70.109.0. These
  // numbers are written out here and must change along with kInitialProductVersion.
  EXPECT_EQ(fixed->dwFileVersionMS, (6u << 16) | 70u);
  EXPECT_EQ(fixed->dwFileVersionLS, 109u << 16);
}

}  // namespace
