#include "pages/dialogs/change_review.h"

#include "engine/base/contains.h"
#include "engine/base/format.h"
#include "engine/strings/hii_strings.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/dialogs/message_box.h"
#include "pages/dialogs/setting_changes.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/favorites/favorite_list.h"
#include "pages/screen_stack.h"
#include "uefi/byte_writer.h"
#include "uefi/log.h"

namespace pages {
namespace {

using Lines = std::vector<std::u16string>;

// What a variable holds on every platform; lines beyond it are left out of the log.
constexpr size_t kLargestLog = 32 * 1024;

Status WriteEventLog(const Lines& changes) {
  if (changes.empty()) return Status::Success;
  const efi::Time now = CurrentTime().ValueOr({});
  ByteWriter log;
  log.WideString(engine::FormatWideString(u"[%02d/%02d/%02d %02d:%02d:%02d]", now.year, now.month, now.day, now.hour,
                                          now.minute, now.second));
  for (const std::u16string& line : changes) {
    if (log.size() + (line.size() + 1) * sizeof(char16_t) <= kLargestLog) log.WideString(line);
  }
  return WriteVariable(kBiosEventLog, kPersistentRuntime, log.span());
}

Lines ReadEventLog() {
  const Buffer log = ReadVariable(kBiosEventLog).ValueOr({});
  Lines lines;
  for (ByteReader in(log); auto line = in.WideString();) lines.push_back(*std::move(line));
  return lines;
}

// The lines of what the save wrote: not those of a store that refused, nor those that their drivers had stored.
Lines SavedLines(const std::vector<SettingChange>& changes, const forms::SaveReport& saved) {
  Lines lines;
  for (const SettingChange& change : changes) {
    if (!change.stored && !engine::Contains(saved.refused, change.variable)) lines.push_back(change.line);
  }
  return lines;
}

// The changes that a save writes, then those that their drivers have stored already, under a heading.
Lines ReviewLines(const std::vector<SettingChange>& changes) {
  Lines lines;
  bool headed = false;
  for (const SettingChange& change : changes) {
    if (change.stored && !std::exchange(headed, true)) lines.push_back(engine::GetHiiString(Str::StoredByDrivers));
    lines.push_back(change.line);
  }
  return lines;
}

void OnSaveAndResetOk(const std::vector<SettingChange>& changes) {
  ReturnToCurrentPage();
  const forms::SaveReport saved = SaveConfiguration();
  if (!saved.Announced()) return;
  // The settings themselves are stored by now, so the reset goes ahead, or comes when setup is left after a refusal.
  const Status logged = WriteEventLog(SavedLines(changes, saved));
  if (Failed(SaveFavoriteList()) || Failed(logged)) RunMessageBox({Str::Warning, Str::RecordsNotSaved});
  saved ? LeaveSetupAndReset() : ResetOnLeavingAfter(saved);
}

PageTree BuildChangeList(Str title, Str text, Lines lines, bool withOk) {
  Log("list shown: {}: {} lines", engine::GetHiiString(title), lines.size());
  for (const std::u16string& line : lines) Log("list line: {}", line);
  if (lines.empty()) lines.push_back(engine::GetHiiString(Str::NoChanges));
  return BuildListDialog({.title = title, .text = text, .lines = std::move(lines), .hasOk = withOk});
}

}  // namespace

void ShowSaveAndResetReview() {
  const std::vector<SettingChange> changes = CollectSettingChanges();
  const PageTree review = BuildChangeList(Str::SaveAndReset, Str::SaveAndResetQuestion, ReviewLines(changes), true);
  ShowPopup(*review, &(*review)[ListDialog::Row::Ok].OnClick([changes] { OnSaveAndResetOk(changes); }));
}

std::u16string DescribeStoredChanges() {
  std::u16string text;
  for (const SettingChange& change : CollectSettingChanges()) {
    if (!change.stored) continue;
    if (text.empty()) text = engine::GetHiiString(Str::StoredByDrivers);
    text.append(u"\r\n").append(change.line);
  }
  return text;
}

void OnLastModifiedButton() {
  ShowPopup(*BuildChangeList(Str::LastModified, Str::LastModifiedText, ReadEventLog(), false));
}

}  // namespace pages
