// The link file encoder: the fixed header fields that lnkinfo does not show, and texts the
// format cannot hold.
#include "platform/posix/shell_link_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace std::string_literals;
using platform::posix::EncodeShellLink;

// Encodes links with EncodeShellLink and compares the resulting bytes at fixed offsets. U32At puts
// a 32-bit field together from its highest byte down, since the format stores the lowest byte
// first, and its at() throws if the output is too short. ProductLink supplies a complete link,
// which the tests use as it is or with one field changed.
std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + i));
  }
  return value;
}

platform::ShellLink ProductLink() {
  platform::ShellLink link;
  link.target = "C:\\Apps\\Tessaron Pellomar Transfer.exe";
  link.description = "\xC3\xE8\xCA\xF6";
  link.workingFolder = "C:\\Apps";
  link.iconPath = link.target;
  link.iconIndex = -2;
  return link;
}

TEST(ShellLinkFormat, HeaderNamesTheFormatAndShowsNormallyWithoutHotKey) {
  const auto bytes = EncodeShellLink(ProductLink());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(0, 20),
            "\x4C\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46"s);  // size and class id
  // Link info, name, working folder and icon location; narrow texts (no Unicode flag).
  EXPECT_EQ(U32At(*bytes, 0x14), 0x02u | 0x04u | 0x10u | 0x40u);
  // A negative index is stored in two's complement: -2 becomes FFFFFFFE.
  EXPECT_EQ(U32At(*bytes, 0x38), 0xFFFFFFFEu);               // icon index -2
  EXPECT_EQ(U32At(*bytes, 0x3C), 1u);                        // SW_SHOWNORMAL
  EXPECT_EQ(bytes->substr(0x40, 2), "\0\0"s);                // no hot key
  EXPECT_EQ(bytes->substr(bytes->size() - 4), "\0\0\0\0"s);  // terminal block
}

TEST(ShellLinkFormat, DescriptionKeepsItsBytes) {
  const auto bytes = EncodeShellLink(ProductLink());
  ASSERT_TRUE(bytes);
  // Each text follows its 16-bit length, without a nul: 4 bytes of description, then the 7 of
  // C:\Apps. The description is copied without any conversion.
  EXPECT_NE(bytes->find("\x04\0\xC3\xE8\xCA\xF6\x07\0C:\\Apps"s), std::string::npos);
}

TEST(ShellLinkFormat, TargetWithoutDriveIsKeptAsRelativePath) {
  platform::ShellLink link;
  link.target = "bin\\tool.exe";
  const auto bytes = EncodeShellLink(link);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(U32At(*bytes, 0x14), 0x08u);
  // The texts start right after the header of 0x4C bytes. 0x0C is the 12 characters of
  // bin\tool.exe, and the four zero bytes are the terminal block.
  EXPECT_EQ(bytes->substr(0x4C), "\x0C\0bin\\tool.exe\0\0\0\0"s);
}

TEST(ShellLinkFormat, TextsEndAtTheirFirstNulAndMustFitSixtyFourKiB) {
  platform::ShellLink link = ProductLink();
  link.description = "ab\0cd"s;
  const auto bytes = EncodeShellLink(link);
  ASSERT_TRUE(bytes);
  EXPECT_NE(bytes->find("\x02\0ab\x07\0"s), std::string::npos);

  for (std::string platform::ShellLink::*field :
       {&platform::ShellLink::target, &platform::ShellLink::description,
        &platform::ShellLink::workingFolder, &platform::ShellLink::iconPath}) {
    platform::ShellLink fits = ProductLink();
    // 3 + 65532 = 65535 characters, the most a 16-bit length can hold. The longer text below has
    // 65536 and must be refused, not cut short.
    fits.*field = "C:\\" + std::string(0xFFFF - 3, 'x');
    EXPECT_TRUE(EncodeShellLink(fits));
    platform::ShellLink tooLong = ProductLink();
    tooLong.*field = "C:\\" + std::string(0xFFFF - 2, 'x');
    EXPECT_FALSE(EncodeShellLink(tooLong));
  }
}

}  // namespace
