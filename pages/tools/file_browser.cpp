#include "pages/tools/file_browser.h"

#include "engine/base/format.h"
#include "engine/strings/hii_strings.h"
#include "pages/screen_stack.h"
#include "pages/theme/tool_styles.h"
#include "uefi/log.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/text.h"
#include "ui/application.h"
#include "ui/widgets/list_box.h"

namespace pages {
namespace {

using Row = FileBrowser::Row;

constexpr int kFirmwareStripTop = 94;
constexpr int kStripHeight = 44;

constexpr PageLayoutEntry kLayout[] = {
    {.id = Row::Root, .kind = WidgetKind::ScrollablePage, .place = kWholeScreen, .style = style::kBackdrop},
    {.kind = WidgetKind::StateImage, .place = {0, 0, 1024, 78}, .picture = Picture::Header},
    {.id = Row::Brand, .kind = WidgetKind::StateImage, .place = {22, 21, 89, 35}, .picture = Picture::Brand},
    {.id = Row::Title, .kind = WidgetKind::StaticText, .place = {126, 15, 874, 48}, .style = style::kToolTitle},
    {.id = Row::Path, .kind = WidgetKind::StaticText, .place = {40, 146, 944, 28}, .style = style::kToolText},
    {.kind = WidgetKind::StaticText,
     .place = {40, 180, 100, 24},
     .style = style::kToolHeading,
     .text = Str::FlashDrive},
    {.kind = WidgetKind::StaticText,
     .place = {304, 180, 300, 24},
     .style = style::kToolHeading,
     .text = Str::FlashFolder},
    {.id = Row::Drives, .kind = WidgetKind::ListBox, .place = {24, 206, 252, 386}, .style = style::kFileList},
    {.id = Row::Files, .kind = WidgetKind::ListBox, .place = {288, 206, 712, 386}, .style = style::kFileList},
};

constexpr PageLayoutEntry kFooter[] = {
    {.id = Row::Help, .kind = WidgetKind::Page, .place = {24, 604, 976, 88}, .style = style::kSurface},
    {.parent = Row::Help,
     .kind = WidgetKind::StaticText,
     .place = {16, 0, 140, 88},
     .style = style::kToolHeading,
     .text = Str::FlashHelp},
    {.id = Row::HelpText,
     .parent = Row::Help,
     .kind = WidgetKind::StaticText,
     .place = {160, 0, 800, 88},
     .style = style::kToolHelp},
    {.id = Row::Exit, .kind = WidgetKind::Button, .place = {870, 712}, .style = style::kButton, .text = Str::FlashExit},
};

constexpr std::u16string_view kDirectoryMark = u"<DIR>";

// The time of the last change, then the size or the mark of a directory, then the name.
std::u16string DescribeEntry(const FileDetails& entry) {
  const efi::Time& time = entry.modified;
  const std::u16string modified =
      engine::FormatWideString(u"%02d/%02d/%d %02d:%02d", time.month, time.day, time.year, time.hour, time.minute);
  if (entry.IsDirectory())
    return engine::FormatWideString(u"%s          %s        %s", modified, kDirectoryMark, entry.name);
  // All of the size: in the low 32 bits alone, a file of 2 GiB or more would show as negative.
  return engine::FormatWideString(u"%s     %10ld        %s", modified, entry.size, entry.name);
}

}  // namespace

void AddFirmwareStrip(PageItemNode& page, int top, Str heading, std::function<FirmwareIdentity()> identity) {
  struct Column {
    int x;
    int width;
    Str label;
    std::string FirmwareIdentity::*text;
  };
  static constexpr Column kColumns[] = {{160, 370, Str::FlashModel, &FirmwareIdentity::model},
                                        {540, 190, Str::FlashVersion, &FirmwareIdentity::version},
                                        {740, 220, Str::FlashDate, &FirmwareIdentity::date}};
  PageItemNode& strip =
      AppendItem(page, {.kind = WidgetKind::Page, .place = {24, top, 976, kStripHeight}, .style = style::kSurface});
  AppendItem(strip, {.kind = WidgetKind::StaticText, .place = {16, 0, 140, kStripHeight}, .style = style::kToolHeading})
      .SetText(heading);
  for (const Column& column : kColumns) {
    const Place place{column.x, 0, column.width, kStripHeight};
    AppendItem(strip, {.kind = WidgetKind::StaticText, .place = place, .style = style::kToolText})
        .ShowText([column, identity] { return engine::GetHiiString(column.label) + Widen(identity().*column.text); });
  }
}

FileBrowser::FileBrowser(Options options) : options_(std::move(options)), page_(BuildPageTree(kLayout)) {
  PageItemNode& page = *page_;
  AddFirmwareStrip(page, kFirmwareStripTop, Str::FlashHeading, [running = RunningFirmware()] { return running; });
  if (!options_.extraRows.empty()) AppendLayout(page, options_.extraRows);
  AppendLayout(page, kFooter);
  if (ReadStored<efi::SetupVariable>().ValueOr({}).hideBrandLogo) page[Row::Brand].Remove();

  page[Row::Title].SetText(options_.title);
  page[Row::HelpText].SetText(options_.help);
  page[Row::Exit].OnClick(options_.onLeave);
  page.record.onCancel = options_.onLeave;
  page.record.onEvent = [this](ui::WidgetEvent& event) { OnPageEvent(event); };
  BindLists();
  ShowPath();
}

void FileBrowser::BindLists() {
  PageItemNode& drives = Page()[Row::Drives];
  PageItemNode& files = Page()[Row::Files];
  if (options_.volumes.empty()) {
    drives.Remove();
    files.Remove();
    return;
  }
  std::vector<std::u16string> names;
  for (const Volume& volume : options_.volumes) names.push_back((volume.*options_.driveName)());
  drives.SetOptions(std::move(names)).record.value = [this] { return uint64_t{selectedDrive_}; };
  drives.record.onActivate = [this](const ui::WidgetEvent& event) { OnDriveChosen(event.Number()); };
  files.record.onActivate = [this](const ui::WidgetEvent& event) { OnEntryChosen(event.Number()); };
  folder_.emplace(options_.volumes.front());
  RefreshFileList();
}

void FileBrowser::FocusDrives() {
  if (folder_) FocusItem(Page()[Row::Drives]);
}

void FileBrowser::ShowPath(std::u16string_view fileName) {
  const std::u16string path = folder_ ? folder_->Path().append(fileName) : u"";
  Page()[Row::Path].SetText(engine::GetHiiString(Str::FlashFilePath) + path);
}

void FileBrowser::RefreshFileList() {
  entries_ = folder_->ListDirectoryEntries(options_.filters);
  selectedEntry_ = 0;
  std::vector<std::u16string> lines;
  for (const FileDetails& entry : entries_) lines.push_back(DescribeEntry(entry));

  PageItemNode& files = Page()[Row::Files];
  files.SetOptions(std::move(lines)).record.value = [this] { return uint64_t{selectedEntry_}; };
  ShowPath();
  if (files.GetElement() && FocusItem(files)) files.GetWidget<ui::CListBox>()->FocusSelectedRow();
  Log("folder shown: {}", folder_->Path());
}

void FileBrowser::OnDriveChosen(size_t index) {
  selectedDrive_ = index;
  folder_.emplace(options_.volumes[index]);
  RefreshFileList();
}

void FileBrowser::OnEntryChosen(size_t index) {
  selectedEntry_ = index;
  const FileDetails entry = entries_[index];
  if (!entry.IsDirectory()) return options_.onFileChosen(entry.name);
  folder_->Enter(entry.name);
  RefreshFileList();
}

void FileBrowser::OnPageEvent(ui::WidgetEvent& event) {
  const efi::KeyData key = ui::GetApplication().GetLastKey();
  if (event.code != ui::ItemEvent::UnusedKey || key.key.scanCode == efi::ScanCode::F12) return;
  event.handled = true;
  if (key.key.scanCode == efi::ScanCode::Escape) return options_.onLeave();
  if (options_.onKey) options_.onKey(key);
}

}  // namespace pages
