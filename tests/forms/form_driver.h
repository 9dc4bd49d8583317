// A driver with Configuration Access: one buffer, some name/value pairs, and a callback that a test scripts.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/protocols/hii.h"

namespace forms {

class FormDriver : public efi::HiiConfigAccess {
 public:
  struct Call {
    efi::BrowserAction action;
    efi::QuestionId question;
    efi::IfrType type;
    efi::IfrTypeValue& value;
    efi::BrowserActionRequest& request;
  };

  // Installs itself on a new handle, whose path is that PCI device.
  explicit FormDriver(uint8_t device);
  FormDriver(const FormDriver&) = delete;

  efi::Handle handle;

  Bytes buffer;
  std::map<std::u16string, std::u16string> pairs;  // The values as hexadecimal text.
  Status routeStatus = Status::Success;
  std::function<Result<std::u16string>(std::u16string request)> onExtract;
  std::function<Status(Call)> onCallback;

  std::vector<std::u16string> requests;
  std::vector<std::u16string> configurations;
  std::vector<std::string> calls;  // Such as "CHANGING 1 = 7": the action, the question and the value's first word.

 private:
  Result<std::u16string> Answer(const std::u16string& request);
  Status Extract(const char16_t* request, const char16_t** progress, char16_t** results);
  Status Route(const char16_t* configuration, const char16_t** progress);
  Status Notify(efi::BrowserAction action, efi::QuestionId question, efi::IfrType type, efi::IfrTypeValue* value,
                efi::BrowserActionRequest* request);
};

}  // namespace forms
