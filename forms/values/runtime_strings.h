// Strings that are added to a package at run time. A package has only 65,535 ids and never gives one back, so they are
// used again wherever that is possible.
#pragma once

#include <string_view>

#include "uefi/protocols/hii.h"

namespace forms {

// An id that holds the text in every language: the same one each time. Nobody may change its text.
efi::StringId InternString(efi::HiiHandle handle, std::u16string_view text);

// Holds a text for the length of a call into a driver, and is emptied afterwards.
class TemporaryString {
 public:
  TemporaryString(efi::HiiHandle handle, std::u16string_view text);
  TemporaryString(const TemporaryString&) = delete;
  ~TemporaryString();

  efi::StringId id() const { return id_; }

 private:
  efi::HiiHandle handle_;
  bool empty_;
  efi::StringId id_;
};

}  // namespace forms
