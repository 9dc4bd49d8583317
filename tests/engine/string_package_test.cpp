#include "engine/strings/string_package.h"

#include "uefi/byte_writer.h"

namespace engine {
namespace {

using efi::StringBlock;

// A package list with one string package in each of the languages, each holding the same blocks.
Buffer PackageList(ByteSpan blocks, std::initializer_list<std::string_view> languages = {"en-US"}) {
  ByteWriter packages;
  for (std::string_view language : languages) {
    const uint32_t headerSize = sizeof(efi::StringPackageHeader) + language.size() + 1;
    efi::StringPackageHeader header{
        {headerSize + static_cast<uint32_t>(blocks.size()), efi::PackageType::Strings}, headerSize, headerSize, {}, 0};
    packages.Write(header).AsciiString(language).Append(blocks);
  }
  packages.Write(efi::PackageHeader{sizeof(efi::PackageHeader), efi::PackageType::End});
  const Bytes body = packages.Take();
  ByteWriter list;
  list.Write(efi::PackageListHeader{{}, static_cast<uint32_t>(sizeof(efi::PackageListHeader) + body.size())});
  return *Buffer::Copy(list.Append(body).Take());
}

// What the table holds for ids 1 to 4; null where it has nothing.
using Expected = std::array<const char16_t*, 4>;

TEST(StringPackage, EachKindOfBlockGivesItsStringsTheirIds) {
  const auto font = [](ByteWriter& out) -> ByteWriter& { return out.U8(1); };
  const struct Case {
    const char* what;
    Bytes blocks;
    Expected expected;
  } kCases[] = {
      {"single strings, with and without a font",
       font(ByteWriter().Write(StringBlock::Ucs2).WideString(u"one").Write(StringBlock::Ucs2WithFont))
           .WideString(u"two")
           .Write(StringBlock::End)
           .Take(),
       {u"one", u"two", nullptr, nullptr}},
      {"a run of strings",
       ByteWriter().Write(StringBlock::Ucs2Run).U16(3).WideString(u"a").WideString(u"").WideString(u"c").Take(),
       {u"a", u"", u"c", nullptr}},
      {"skips of both widths leave ids out",
       ByteWriter()
           .Write(StringBlock::Skip1)
           .U8(1)
           .Write(StringBlock::Ucs2)
           .WideString(u"two")
           .Write(StringBlock::Skip2)
           .U16(1)
           .Write(StringBlock::Ucs2)
           .WideString(u"four")
           .Write(StringBlock::End)
           .Take(),
       {nullptr, u"two", nullptr, u"four"}},
      {"a duplicate repeats an earlier string, and one of nothing is left out",
       ByteWriter()
           .Write(StringBlock::Ucs2)
           .WideString(u"same")
           .Write(StringBlock::Duplicate)
           .U16(1)
           .Write(StringBlock::Duplicate)
           .U16(9)
           .Write(StringBlock::End)
           .Take(),
       {u"same", u"same", nullptr, nullptr}},
      {"compressed strings take ids but are left to the database",
       ByteWriter()
           .Write(StringBlock::Scsu)
           .AsciiString("x")
           .Write(StringBlock::ScsuRun)
           .U16(2)
           .AsciiString("y")
           .AsciiString("z")
           .Write(StringBlock::Ucs2)
           .WideString(u"four")
           .Write(StringBlock::End)
           .Take(),
       {nullptr, nullptr, nullptr, u"four"}},
      {"extended blocks take no id",
       ByteWriter()
           .Write(StringBlock::Extended1)
           .U8(0x40)
           .U8(5)
           .U16(0)
           .Write(StringBlock::Extended2)
           .U8(0x40)
           .U16(4)
           .Write(StringBlock::Ucs2)
           .WideString(u"one")
           .Write(StringBlock::End)
           .Take(),
       {u"one", nullptr, nullptr, nullptr}},
      {"a string without its end, and what follows it, are left out",
       ByteWriter().Write(StringBlock::Ucs2).WideString(u"one").Write(StringBlock::Ucs2).U16(u'x').Take(),
       {u"one", nullptr, nullptr, nullptr}},
      {"an extended block shorter than its header ends the reading",
       ByteWriter()
           .Write(StringBlock::Ucs2)
           .WideString(u"one")
           .Write(StringBlock::Extended2)
           .U8(0x40)
           .U16(1)
           .Write(StringBlock::Ucs2)
           .WideString(u"two")
           .Take(),
       {u"one", nullptr, nullptr, nullptr}},
      {"an unknown block ends the reading",
       ByteWriter().Write(StringBlock::Ucs2).WideString(u"one").U8(0x77).WideString(u"two").Take(),
       {u"one", nullptr, nullptr, nullptr}},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    const StringTable table = ReadPackageStrings(PackageList(test.blocks), "en-US");
    for (efi::StringId id = 1; id <= test.expected.size(); ++id) {
      const char16_t* expected = test.expected[id - 1];
      EXPECT_EQ(table.Find(id), expected ? std::optional<std::u16string>(expected) : std::nullopt) << "id " << id;
    }
    EXPECT_EQ(table.Find(0), std::nullopt);
  }
}

TEST(StringPackage, OnlyThePackageOfTheLanguageIsRead) {
  const Bytes blocks = ByteWriter().Write(StringBlock::Ucs2).WideString(u"text").Write(StringBlock::End).Take();
  EXPECT_EQ(ReadPackageStrings(PackageList(blocks, {"fr-FR", "de-DE"}), "de-DE").Find(1), u"text");
  EXPECT_EQ(ReadPackageStrings(PackageList(blocks, {"fr-FR"}), "de-DE").Find(1), std::nullopt);
  EXPECT_EQ(ReadPackageStrings(PackageList(blocks, {"de-DE"}), "de").Find(1), std::nullopt);
}

TEST(StringPackage, APackageLongerThanItsListIsNotRead) {
  const Bytes blocks = ByteWriter().Write(StringBlock::Ucs2).WideString(u"text").Write(StringBlock::End).Take();
  const Buffer list = PackageList(blocks);
  const Buffer cut = *Buffer::Copy(list.span().first(list.size() - 8));
  EXPECT_EQ(ReadPackageStrings(*Buffer::Copy(cut.span()), "en-US").Find(1), std::nullopt);
}

}  // namespace
}  // namespace engine
