#include "pages/tools/profile_page.h"

#include "engine/base/format.h"
#include "engine/hooks/key_action.h"
#include "engine/strings/hii_strings.h"
#include "pages/dialogs/edit_box_dialog.h"
#include "pages/dialogs/message_box.h"
#include "pages/screen_stack.h"
#include "pages/tools/file_browser.h"
#include "pages/tools/settings_list.h"
#include "uefi/log.h"
#include "uefi/services.h"

namespace pages {
namespace {

using efi::ProfileResult;
using engine::GetHiiString;

constexpr size_t kLongestName = 20;

std::u16string DescribeLoad(ProfileResult result) {
  const auto failedFor = [](Str cause) { return GetHiiString(Str::ProfileLoadFailed) + u" \n" + GetHiiString(cause); };
  switch (result) {
    case ProfileResult::Done:
      return GetHiiString(Str::ProfileLoaded);
    case ProfileResult::Damaged:
      return failedFor(Str::ProfileDamaged);
    case ProfileResult::OtherBoard:
      return failedFor(Str::ProfileOtherBoard);
    case ProfileResult::OtherProcessor:
      return failedFor(Str::ProfileOtherProcessor);
    default:
      return GetHiiString(Str::ProfileLoadFailed);
  }
}

// Empty when the user cancels.
std::u16string AskForName(Str prompt) {
  return RunEditBoxDialog(GetHiiString(Str::ProfileBoxTitle), GetHiiString(prompt), u"", kLongestName).value_or(u"");
}

class ProfilePage {
 public:
  ProfilePage(efi::ProfileCodec codec, std::vector<Volume> volumes)
      : codec_(codec),
        browser_({.title = Str::ProfileIntroduction,
                  .help = Str::ProfileHelpKeys,
                  .volumes = std::move(volumes),
                  .driveName = &Volume::Name,
                  .filters = {u".cmo", u".CMO"},
                  .onFileChosen = [this](const std::u16string& name) { LoadProfile(name); },
                  .onLeave = [this] { ConfirmExit(); },
                  .onKey = [this](const efi::KeyData& key) { OnKey(key); }}) {}

  void Run() {
    Log("profile page shown");
    RunModalPopup(browser_.Page(), &browser_.Page()[FileBrowser::Row::Files]);
    Log("profile page left");
  }

 private:
  void Close() { ClosePopup(browser_.Page()); }

  void ConfirmExit() {
    if (RunMessageBox({Str::ProfileConfirmExit, u""}, efi::BoxType::YesNo)) Close();
  }

  void OnKey(const efi::KeyData& key) {
    if (key.key.scanCode != efi::ScanCode::F2) return;
    key.shiftState& engine::kEitherControl ? SaveSettingsList() : SaveProfile();
    if (IsOpen(browser_.Page())) browser_.RefreshFileList();
  }

  void LoadProfile(const std::u16string& name) {
    if (!RunMessageBox({Str::ProfileBoxTitle, Str::ProfileConfirmLoad}, efi::BoxType::YesNo)) return;
    const std::u16string path = browser_.CurrentFolder().Path() + name;
    auto file = browser_.CurrentFolder().Open(name);
    if (!file) {
      Log("{} not opened: {}", path, file.status());
      return Close();
    }
    Result<Buffer> read = file->ReadAll();
    if (!read) Log("{} not read: {}", path, read.status());
    Buffer profile = std::move(read).ValueOr({});
    uint64_t size = profile.size();
    void* data = profile.data();
    RunMessageBox({Str::ProfileBoxTitle, profile.empty()
                                             ? GetHiiString(Str::ProfileReadFailed)
                                             : DescribeLoad(codec_(efi::ProfileMode::Apply, &size, &data))});
  }

  void SaveProfile() {
    const std::u16string name = AskForName(Str::ProfileSavePrompt);
    if (name.empty()) return;
    uint64_t size = 0;
    PoolPtr<void> profile;
    codec_(efi::ProfileMode::Produce, &size, Out(profile));
    Save(name + u".CMO", ByteSpanAt(profile.get(), profile ? size : 0));
  }

  void SaveSettingsList() {
    const std::u16string name = AskForName(Str::ProfileSaveListPrompt);
    if (name.empty()) return;
    const std::u16string text = BuildSettingsListText();
    if (!text.empty()) Save(name + u"_setting.txt", ElementBytes(text));
  }

  // With nothing to write, a file of that name stays as it is.
  void Save(const std::u16string& name, ByteSpan contents) {
    const Folder& folder = browser_.CurrentFolder();
    switch (contents.empty() ? WriteOutcome::CannotWrite : folder.ReplaceFile(name, contents)) {
      case WriteOutcome::Written:
        RunMessageBox(
            {Str::ProfileSaved, engine::FormatWideString(GetHiiString(Str::ProfileSavedAs), folder.Path() + name)});
        break;
      case WriteOutcome::CannotWrite:
        RunMessageBox({Str::ProfileBoxTitle, Str::ProfileSaveFailed});
        break;
      case WriteOutcome::CannotCreate:
        RunMessageBox({Str::ProfileShortTitle, Str::DriveFormatUnsupported});
        Close();
        break;
    }
  }

  efi::ProfileCodec codec_;
  FileBrowser browser_;
};

}  // namespace

Status LaunchOcProfilePage(efi::ProfileCodec codec) {
  std::vector<Volume> volumes = FindUsbFileSystems();
  if (volumes.empty()) {
    RunMessageBox({Str::ProfileCannotLaunch, Str::ProfileNoDrive});
    return Status::LoadError;
  }
  ProfilePage(codec, std::move(volumes)).Run();
  return Status::Success;
}

}  // namespace pages
