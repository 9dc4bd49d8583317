// The page that the flash tool and the tuning profiles share: the running firmware, a list of drives, the list of a
// folder's files, help, and "Exit".
#pragma once

#include <array>

#include "pages/page_layout.h"
#include "pages/tools/volumes.h"
#include "uefi/platform/firmware_identity.h"
#include "uefi/protocols/console.h"

namespace pages {

class FileBrowser {
 public:
  enum class Row { Root, Brand, Title, Path, Drives, Files, Help, HelpText, Exit };

  struct Options {
    Str title;
    Str help;
    // The tool's own rows, which the Tab key reaches after the lists.
    PageLayout extraRows = {};
    // The first is shown at the start. Without any, the page has no lists.
    std::vector<Volume> volumes;
    std::u16string (Volume::*driveName)() const;
    std::array<std::u16string_view, 2> filters;

    std::function<void(const std::u16string& name)> onFileChosen;
    std::function<void()> onLeave;
    // Keys that nothing on the page has used. Of the setup's hot keys, only F12 acts here.
    std::function<void(const efi::KeyData& key)> onKey = {};
  };

  explicit FileBrowser(Options options);
  FileBrowser(const FileBrowser&) = delete;

  PageItemNode& Page() { return *page_; }
  // For a browser that has volumes.
  const Folder& CurrentFolder() const { return *folder_; }

  void FocusDrives();
  // Reads the folder again, and takes the focus to the top of its list.
  void RefreshFileList();
  void ShowPath(std::u16string_view fileName = {});

 private:
  void BindLists();
  void OnDriveChosen(size_t index);
  void OnEntryChosen(size_t index);
  void OnPageEvent(ui::WidgetEvent& event);

  Options options_;
  PageTree page_;
  std::optional<Folder> folder_;
  std::vector<FileDetails> entries_;
  size_t selectedDrive_ = 0;
  size_t selectedEntry_ = 0;
};

// A strip across the page with a heading and a firmware's model, version and date.
void AddFirmwareStrip(PageItemNode& page, int top, Str heading, std::function<FirmwareIdentity()> identity);

}  // namespace pages
