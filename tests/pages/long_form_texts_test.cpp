#include "tests/forms/ifr_builder.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/protocol.h"
#include "uefi/text.h"

namespace {

using namespace ifr;
using efi::StringBlock;
using testing::Contains;

constexpr efi::StringId kFirstRowPrompt = 10;

// A driver's formset of text rows, with an English string package that names row N "Row N".
Bytes RowsPackageList(uint16_t rows) {
  Ops texts;
  for (uint16_t row = 0; row < rows; ++row) texts += Text(kFirstRowPrompt + row);
  const Bytes forms = Package(FormSet(Form(1, texts)));

  ByteWriter blocks;
  for (efi::StringId id = 1; id < kFirstRowPrompt; ++id) blocks.Write(StringBlock::Ucs2).WideString(u"Rows");
  for (uint16_t row = 0; row < rows; ++row) {
    blocks.Write(StringBlock::Ucs2).WideString(Widen("Row " + std::to_string(row + 1)));
  }
  blocks.Write(StringBlock::End);
  constexpr std::string_view kLanguage = "en-US";
  const uint32_t headerSize = sizeof(efi::StringPackageHeader) + kLanguage.size() + 1;
  ByteWriter strings;
  strings.Write(efi::StringPackageHeader{
      {headerSize + static_cast<uint32_t>(blocks.size()), efi::PackageType::Strings}, headerSize, headerSize, {}, 0});
  strings.AsciiString(kLanguage).Append(blocks.span());

  const efi::PackageHeader end{sizeof(end), efi::PackageType::End};
  const Bytes stringPackage = strings.Take();
  const auto size =
      static_cast<uint32_t>(sizeof(efi::PackageListHeader) + forms.size() + stringPackage.size() + sizeof(end));
  return ByteWriter()
      .Write(efi::PackageListHeader{kFormSetGuid, size})
      .Append(forms)
      .Append(stringPackage)
      .Write(end)
      .Take();
}

class LongFormTextsTest : public SetupTest {
 protected:
  // Shows the form under SendForm, and returns how many strings setup read from the database until it was shown.
  size_t Open(uint16_t rows, const std::function<void()>& steps) {
    StartDriver();
    efi::HiiHandle handle = firmware.hii.Add(RowsPackageList(rows));
    const size_t before = firmware.hii.stringReads;
    size_t reads = 0;
    WhenWaiting([&] {
      reads = firmware.hii.stringReads - before;
      steps();
      ui::GetApplication().Quit();
    });
    auto* browser = Locate<efi::FormBrowser2>();
    EXPECT_EQ(browser->SendForm(browser, &handle, 1, nullptr, 0, nullptr, nullptr), Status::Success);
    return reads;
  }
};

// The database walks a package up to each string that it is asked for, so a form of many rows reads the package
// whole before its first row rather than after hundreds of single reads. A short form asks for its prompts singly.
TEST_F(LongFormTextsTest, AFormOfManyRowsReadsItsPackageWholeAndShowsEveryPrompt) {
  const size_t shortForm = Open(40, [] { EXPECT_THAT(RowOf(u"Row 40"), Contains(u"Row 40")); });
  const size_t longForm = Open(400, [] {
    EXPECT_THAT(RowOf(u"Row 1"), Contains(u"Row 1"));
    EXPECT_THAT(RowOf(u"Row 400"), Contains(u"Row 400"));
  });
  EXPECT_LT(longForm + 30, shortForm) << "400 prompts from one export, 40 from a read each";
}

}  // namespace
