#include "forms/values/runtime_strings.h"

#include <map>
#include <optional>

#include "engine/strings/hii_strings.h"
#include "uefi/module_state.h"

namespace forms {
namespace {

struct PackageStrings {
  std::map<std::u16string, efi::StringId, std::less<>> interned;
  std::optional<efi::StringId> spare;  // The last temporary string, now empty.
};

PackageStrings& StringsOf(efi::HiiHandle handle) {
  return ModuleState<std::map<efi::HiiHandle, PackageStrings>>()[handle];
}

// A driver may have replaced its strings since, or its handle may be another's by now.
bool StillHolds(efi::HiiHandle handle, efi::StringId id, std::u16string_view text) {
  const Result<std::u16string> present = engine::FindHiiString(handle, id);
  return present && *present == text;
}

}  // namespace

efi::StringId InternString(efi::HiiHandle handle, std::u16string_view text) {
  auto& interned = StringsOf(handle).interned;
  const auto known = interned.find(text);
  if (known != interned.end() && StillHolds(handle, known->second, text)) return known->second;
  // The texts of our own package that are made here are shown by this driver alone.
  return interned[std::u16string(text)] = handle == engine::OwnHiiHandle()
                                              ? engine::NewPrivateString(text)
                                              : engine::NewStringInAllLanguages(handle, text);
}

// An empty text is often sent, and an emptied string is then not written again: reading a string costs the database
// less than writing it.
TemporaryString::TemporaryString(efi::HiiHandle handle, std::u16string_view text)
    : handle_(handle), empty_(text.empty()) {
  const std::optional<efi::StringId> spare = std::exchange(StringsOf(handle).spare, std::nullopt);
  if (spare && empty_ && engine::HoldsInAllLanguages(handle, *spare, u"")) {
    id_ = *spare;
  } else {
    id_ = spare && StillHolds(handle, *spare, u"") ? engine::SetStringInAllLanguages(handle, *spare, text)
                                                   : engine::NewStringInAllLanguages(handle, text);
  }
}

TemporaryString::~TemporaryString() {
  if (id_ == engine::kNoString) return;
  if (!empty_ || !engine::HoldsInAllLanguages(handle_, id_, u"")) engine::ClearStringInAllLanguages(handle_, id_);
  StringsOf(handle_).spare = id_;
}

}  // namespace forms
