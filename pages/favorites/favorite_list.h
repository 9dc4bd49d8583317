// The user's own list of settings. It is read when setup is entered and stored by "Save & reset"; only the mark that
// the user has deleted them all is written at once.
#pragma once

#include <vector>

#include "forms/tables/records.h"
#include "uefi/platform/setup_variable.h"

namespace pages {

struct FavoriteEntry {
  uint16_t ordinal;
  uint16_t reserved;
  efi::FormId formId;

  bool operator==(const FavoriteEntry&) const = default;
};
static_assert(sizeof(FavoriteEntry) == 6);

inline constexpr VariableId kPinnary{u"Pinnary", efi::kSetupPagesVendor};
// While this byte is 1, an absent list is not replaced by the default one.
inline constexpr VariableId kCheckFavDelAll{u"CheckFavDelAll", efi::kSetupPagesVendor};

// A question that stands for itself: no statement, no rule, and no template of a list.
bool CanBeFavorite(const forms::ControlRecord& control);

void LoadFavoriteList();
Status SaveFavoriteList();

// In the order of the list. An entry whose question this firmware lacks is left out here, but stays in the list.
std::vector<const forms::ControlRecord*> GetFavoriteQuestions();

// Returns false for a question that is a favourite already.
bool AddFavoriteEntry(const forms::ControlRecord& question);
void RemoveFavoriteEntry(const forms::ControlRecord& question);
void DeleteAllFavorites();
void RecoverDefaultFavorites();

// Whether the list has changed since this was last asked.
bool TakeFavoritesChanged();

}  // namespace pages
