#include "pages/favorites/favorite_list.h"

#include <algorithm>

#include "engine/base/contains.h"
#include "forms/tables/form_tables.h"
#include "pages/advanced/list_expansion.h"
#include "pages/advanced/page_navigation.h"
#include "pages/board_pages.h"
#include "pages/run_state.h"

namespace pages {
namespace {

using efi::BoardForm;
using efi::BoardPrompt;
using forms::ControlRecord;
using forms::ControlType;

struct DefaultFavorite {
  BoardPrompt prompt;
  BoardForm form;

  bool operator==(const DefaultFavorite&) const = default;
};

constexpr DefaultFavorite kDefaultFavorites[] = {
    {BoardPrompt::MemoryProfile, BoardForm::Tuning},
    {BoardPrompt::MemoryFrequency, BoardForm::Tuning},
    {BoardPrompt::CoreVoltage, BoardForm::Tuning},
    {BoardPrompt::CoreRatio, BoardForm::Tuning},
    {BoardPrompt::PerformanceBoost, BoardForm::Tuning},
    {BoardPrompt::PowerSaving, BoardForm::Tuning},
    {BoardPrompt::BaseClock, BoardForm::Tuning},
    {BoardPrompt::MemoryVoltage, BoardForm::Tuning},
    {BoardPrompt::SataMode, BoardForm::Sata},
    {BoardPrompt::ProcessorConfiguration, BoardForm::Advanced},
    {BoardPrompt::OnboardDevices, BoardForm::Advanced},
    {BoardPrompt::BootConfiguration, BoardForm::Boot},
    {BoardPrompt::LegacySupport, BoardForm::Boot},
    {BoardPrompt::FastBoot, BoardForm::BootConfiguration},
    {BoardPrompt::BootLogo, BoardForm::BootConfiguration},
    {BoardPrompt::SecureBoot, BoardForm::Boot},
};

constexpr ControlType kNoQuestions[] = {
    ControlType::Placeholder, ControlType::TextLine,       ControlType::Text,       ControlType::Subtitle,
    ControlType::Rule,        ControlType::InconsistentIf, ControlType::NoSubmitIf,
};

struct FavoriteList {
  std::vector<FavoriteEntry> entries;
  bool changed = false;
  bool shortened = false;
};

FavoriteList& List() { return RunState<FavoriteList>(); }

using engine::Contains;

FavoriteEntry EntryFor(const ControlRecord& question) {
  return {.ordinal = question.ordinal, .reserved = 0, .formId = forms::GetPageRecord(question.page)->formId};
}

const ControlRecord* FindQuestionOf(const FavoriteEntry& entry) {
  const forms::PageRecord* page = FindPageRecordById(entry.formId);
  if (!page) return nullptr;
  for (const ControlRecord* control : page->controls) {
    if (EntryFor(*control) == entry && CanBeFavorite(*control)) return control;
  }
  return nullptr;
}

bool Append(const FavoriteEntry& entry) {
  if (Contains(List().entries, entry)) return false;
  List().entries.push_back(entry);
  List().changed = true;
  return true;
}

void SeedDefaultFavorites() {
  forms::ForEachLiveControl([](const ControlRecord& control) {
    const forms::PageRecord& page = *forms::GetPageRecord(control.page);
    const DefaultFavorite candidate{static_cast<BoardPrompt>(control.prompt), static_cast<BoardForm>(page.formId)};
    if (page.formSet.guid == efi::kBoardFormSetGuid && Contains(kDefaultFavorites, candidate) && CanBeFavorite(control))
      Append(EntryFor(control));
  });
}

Status MarkAllDeleted(bool deleted) {
  return WriteVariable(kCheckFavDelAll, kPersistentBootOnly, BytesOf(static_cast<uint8_t>(deleted)));
}

void RemoveShownEntries() {
  for (const ControlRecord* question : GetFavoriteQuestions()) RemoveFavoriteEntry(*question);
}

}  // namespace

bool CanBeFavorite(const ControlRecord& control) {
  return control.op && !Contains(kNoQuestions, control.type) && !IsListTemplate(control);
}

void LoadFavoriteList() {
  if (VariableExists(kPinnary)) {
    for (const FavoriteEntry& entry : ReadVariableArray<FavoriteEntry>(kPinnary)) Append(entry);
  } else if (ReadVariableAs<uint8_t>(kCheckFavDelAll).ValueOr(0) != 1) {
    SeedDefaultFavorites();
  }
  List().changed = false;
}

Status SaveFavoriteList() {
  const FavoriteList& list = List();
  if (!list.entries.empty()) return WriteVariable(kPinnary, kPersistentRuntime, ElementBytes(list.entries));
  if (!list.shortened) return Status::Success;
  // An empty list is no variable at all, which without the mark would bring the defaults back.
  TRY(MarkAllDeleted(true));
  return VariableExists(kPinnary) ? DeleteVariable(kPinnary) : Status::Success;
}

std::vector<const ControlRecord*> GetFavoriteQuestions() {
  std::vector<const ControlRecord*> questions;
  for (const FavoriteEntry& entry : List().entries) {
    if (const ControlRecord* question = FindQuestionOf(entry)) questions.push_back(question);
  }
  return questions;
}

bool AddFavoriteEntry(const ControlRecord& question) {
  if (!Append(EntryFor(question))) return false;
  MarkAllDeleted(false);
  return true;
}

void RemoveFavoriteEntry(const ControlRecord& question) {
  FavoriteList& list = List();
  if (std::erase(list.entries, EntryFor(question)) != 0) list.changed = list.shortened = true;
}

void DeleteAllFavorites() {
  MarkAllDeleted(true);
  RemoveShownEntries();
}

void RecoverDefaultFavorites() {
  RemoveShownEntries();
  SeedDefaultFavorites();
  MarkAllDeleted(false);
}

bool TakeFavoritesChanged() { return std::exchange(List().changed, false); }

}  // namespace pages
