#include "forms/values/runtime_strings.h"

#include <map>
#include <optional>

#include "engine/strings/hii_strings.h"
#include "engine/variables/driver_call.h"
#include "uefi/module_state.h"

namespace forms {
namespace {

struct PackageStrings {
  std::map<std::u16string, efi::StringId, std::less<>> interned;
  std::optional<efi::StringId> spare;  // The last temporary string, now empty.
  // The count of driver calls begun when the spare was last read as empty in every language. While it stays, no
  // driver has run since, and the spare is empty still.
  std::optional<uint64_t> spareSeenEmpty;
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
  PackageStrings& strings = StringsOf(handle);
  const std::optional<efi::StringId> spare = std::exchange(strings.spare, std::nullopt);
  const bool stillEmpty = spare && strings.spareSeenEmpty == engine::DriverCallsBegun();
  if (spare && empty_ && (stillEmpty || engine::HoldsInAllLanguages(handle, *spare, u""))) {
    id_ = *spare;
  } else {
    id_ = spare && (stillEmpty || StillHolds(handle, *spare, u""))
              ? engine::SetStringInAllLanguages(handle, *spare, text)
              : engine::NewStringInAllLanguages(handle, text);
  }
}

TemporaryString::~TemporaryString() {
  if (id_ == engine::kNoString) return;
  PackageStrings& strings = StringsOf(handle_);
  strings.spareSeenEmpty = std::nullopt;
  if (empty_ && engine::HoldsInAllLanguages(handle_, id_, u"")) {
    strings.spareSeenEmpty = engine::DriverCallsBegun();
  } else {
    engine::ClearStringInAllLanguages(handle_, id_);
  }
  strings.spare = id_;
}

}  // namespace forms
