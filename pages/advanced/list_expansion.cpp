#include "pages/advanced/list_expansion.h"

#include "engine/base/format.h"
#include "engine/boot/boot_entries.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/variables.h"
#include "forms/health/driver_health.h"
#include "forms/ifr/hii_parse.h"
#include "forms/security/drive_passwords.h"
#include "forms/tables/form_tables.h"
#include "forms/values/listed_conditions.h"
#include "forms/values/option_lists.h"
#include "forms/values/question_callbacks.h"

namespace pages {
namespace {

using forms::ControlRecord;
using forms::ControlType;
using forms::ListedCondition;
using forms::ListKind;

// The count comes from a variable, which may hold anything.
constexpr uint16_t kLongestList = 1024;

// The variable of a driver's own list is a count, and then one of these for each entry.
struct DriverListEntry {
  efi::HiiHandle handle;
  efi::StringId prompt;
  efi::StringId help;
} __attribute__((packed));
static_assert(sizeof(DriverListEntry) == 12);

uint16_t CountEntries(const ListedCondition& list) {
  if (list.variable == engine::kDriverListVariable) engine::RefreshWorkingVariable(list.variable);
  if (forms::GetVariableRecord(list.variable)->name == engine::kPlatformLangCodes.name) return 1;
  return std::min(engine::GetVariableAs<uint16_t>(list.variable).ValueOr(0), kLongestList);
}

bool ListsBootOptions(const ListedCondition& list) {
  return list.variable == engine::kBootOptionCountVariable || list.variable == engine::kBootNowCountVariable;
}

bool IsDisabledBootEntry(const ControlRecord& pattern, const ListedCondition& list, uint16_t entry) {
  return ListsBootOptions(list) && pattern.type != ControlType::OneOf &&
         engine::IsBootEntryDisabled(entry, engine::EntryOrder::Table, engine::DisabledBy::WorkingOrder);
}

bool IsHiddenOption(const ControlRecord& pattern, const ListedCondition& list, uint16_t entry) {
  if (DeletesOption(pattern) || pattern.variable == engine::kAddBootOptionVariable ||
      pattern.variable == engine::kAddDriverOptionVariable) {
    return false;
  }
  if (list.variable == engine::kBootNowCountVariable)
    return !engine::GetBootEntryName(entry, engine::EntryOrder::Table);
  if (!ListsBootOptions(list) && list.variable != engine::kDriverOptionCountVariable) return false;
  engine::OptionTable& table = ListsBootOptions(list) ? engine::BootOptions() : engine::DriverOptions();
  return entry >= table.options.size() || table.IsHidden(table.options[entry].number);
}

// Each copy edits its own word of the variable, and has its number in its prompt.
void MakeOneOfEntry(Question& question, ListKind kind, uint16_t position) {
  ControlRecord& control = question.control;
  question.label = engine::FormatWideString(question.GetPrompt(), position + 1);
  control.listIndex = position;
  control.varOffset = position * sizeof(uint16_t);
  if (kind == ListKind::BootEntries && control.variable == engine::kBootOrderVariable) {
    forms::BuildBootOptionOneOfOptions(control);
  } else if (kind == ListKind::DriverOrder && control.variable == engine::kDriverOrderVariable) {
    forms::BuildDriverOptionOneOfOptions(control);
  } else if (kind == ListKind::BbsGroups) {
    forms::BuildBbsDeviceOneOfOptions(control);
  } else if (kind == ListKind::Languages && !engine::LanguageTable().empty()) {
    forms::BuildLanguageOneOfOptions(control);
  }
}

Str NameBbsGroup(const engine::BootOptionRecord& group) {
  constexpr std::pair<uint16_t, Str> kNames[] = {
      {1, Str::FloppyPriorities}, {2, Str::HardDrivePriorities}, {3, Str::CdRomPriorities},  {4, Str::PcmciaPriorities},
      {5, Str::UsbPriorities},    {6, Str::NetworkPriorities},   {0x80, Str::BevPriorities},
  };
  const auto node = group.path.Find<efi::BbsNode>();
  for (const auto& [deviceType, name] : kNames) {
    if (!node || node->deviceType != deviceType) continue;
    return name == Str::HardDrivePriorities && group.description == u"USB" ? Str::UsbPriorities : name;
  }
  return Str::UnknownDevicePriorities;
}

std::optional<std::u16string> GetBbsGroupLabel(uint16_t position) {
  engine::OptionTable& table = engine::BootOptions();
  for (const engine::BootOptionRecord& option : table.options) {
    if (option.IsLegacy() && !table.IsHidden(option.number) && position-- == 0) {
      return engine::GetHiiString(NameBbsGroup(option));
    }
  }
  return std::nullopt;
}

void LinkToDriverEntry(ControlRecord& control, uint16_t position) {
  const size_t offset = sizeof(uint16_t) + position * sizeof(DriverListEntry);
  const auto entry = engine::GetVariableAs<DriverListEntry>(engine::kDriverListVariable, offset);
  if (!entry) return;
  control.handle = entry->handle;
  control.prompt = entry->prompt;
  control.help = entry->help;
}

// The entry page of another driver's formset becomes a sub-page of the page that lists it.
bool LinkToDynamicPage(Question& question, uint16_t position) {
  const std::vector<forms::PageRecord*> pages = forms::DynamicPages();
  if (position >= pages.size()) return false;
  forms::PageRecord& page = *pages[position];
  const forms::FormSetTokens tokens = forms::GetFormSetTitleHelpTokens(page.handle).ValueOr({page.title, 0});
  question.label = GetFormText(page.handle, tokens.title);
  if (tokens.help != 0) question.help = GetFormText(page.handle, tokens.help);
  question.control.destinationPage = page.index;
  page.parent = question.control.page;
  return true;
}

// Returns false when the list has no such entry after all.
bool LabelListItem(Question& question, ListKind kind, uint16_t entry) {
  switch (kind) {
    case ListKind::DriverNotify:
      LinkToDriverEntry(question.control, entry);
      return true;
    case ListKind::DynamicPages:
      return LinkToDynamicPage(question, entry);
    case ListKind::BootEntries:
      question.label = engine::GetBootEntryName(entry, engine::EntryOrder::Table);
      break;
    case ListKind::BbsGroups:
      question.label = GetBbsGroupLabel(entry);
      break;
    case ListKind::Drives:
      if (const efi::StringId name = forms::GetDriveDisplayName(entry))
        question.label = engine::GetHiiString(engine::OwnHiiHandle(), name);
      break;
    case ListKind::HealthDrivers:
      question.label = forms::GetDriverHealthDriverText(entry);
      break;
    case ListKind::HealthControllers:
      question.label = forms::GetDriverHealthControllerText(entry);
      break;
    default:
      return true;
  }
  return question.label.has_value();
}

}  // namespace

bool IsListTemplate(const ControlRecord& control) {
  return forms::GetConditionCompareValue(control) == forms::kListPlaceholder;
}

std::vector<QuestionPtr> ExpandListControlItems(const ControlRecord& pattern) {
  const ListedCondition list = *forms::FindControlConditionOp(pattern);
  if (list.listed->notifiesBeforeExpansion) forms::NotifyQuestionChanged(pattern.handle, forms::kNoCompareValue, 0);

  std::vector<QuestionPtr> questions;
  const uint16_t count = CountEntries(list);
  for (uint16_t entry = 0; entry < count; ++entry) {
    if (IsHiddenOption(pattern, list, entry) || IsDisabledBootEntry(pattern, list, entry)) continue;
    const auto question = std::make_shared<Question>(pattern);
    question->control.listIndex = entry;
    if (pattern.type == ControlType::OneOf) MakeOneOfEntry(*question, list.listed->kind, questions.size());
    if (pattern.type == ControlType::Reference && !LabelListItem(*question, list.listed->kind, entry)) continue;
    questions.push_back(question);
  }
  return questions;
}

}  // namespace pages
