#include "pages/dialogs/boot_device_popup.h"

#include "engine/boot/start_option.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/dialogs/message_box.h"
#include "pages/screen_loan.h"
#include "pages/screen_stack.h"
#include "uefi/log.h"

namespace pages {

using engine::EntryOrder;

BootMenuRows ListBootEntries(DisabledEntries disabled) {
  BootMenuRows rows;
  const uint16_t count = engine::CountBootEntries();
  for (uint16_t entry = 0; entry < count; ++entry) {
    if (disabled == DisabledEntries::LeftOut && engine::IsBootEntryDisabled(entry, EntryOrder::BootOrder)) continue;
    if (auto name = engine::GetBootEntryName(entry, EntryOrder::BootOrder)) {
      rows.names.push_back(*std::move(name));
      rows.entries.push_back(entry);
    }
  }
  return rows;
}

void BootEntryFromSetup(uint16_t entry) {
  const ScreenLoan loan;
  engine::BootEntryByIndex(entry, EntryOrder::BootOrder);
}

void OpenBootDevicePopup() {
  if (engine::CountBootEntries() == 0) {
    RunMessageBox({Str::BootMenu, Str::NoBootableDevices});
    return;
  }
  const BootMenuRows rows = ListBootEntries();
  const PageTree popup = BuildListDialog({.title = Str::BootMenu, .lines = rows.names});
  (*popup)[ListDialog::Row::List].record.onActivate = [entries = rows.entries](const ui::WidgetEvent& event) {
    if (event.Number() >= entries.size()) return;
    CloseTopPopup();
    BootEntryFromSetup(entries[event.Number()]);
  };
  ShowPopup(*popup);
  Log("boot menu shown: {} entries", rows.entries.size());
}

}  // namespace pages
