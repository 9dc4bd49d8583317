#include "tests/forms/form_driver.h"

#include "tests/firmware/handles.h"

namespace forms {
namespace {

std::string NameOf(efi::BrowserAction action) {
  constexpr const char* kNames[] = {"CHANGING", "CHANGED", "RETRIEVE", "FORM_OPEN", "FORM_CLOSE"};
  return action == efi::BrowserAction::DefaultStandard ? "DEFAULT" : kNames[static_cast<size_t>(action)];
}

bool IsBlock(std::u16string_view text) { return text.find(u"&OFFSET=") != text.npos; }

std::u16string BodyOf(const std::u16string& text) { return text.substr(text.find(u'&', text.find(u"PATH=")) + 1); }

}  // namespace

FormDriver::FormDriver(uint8_t device)
    : HiiConfigAccess{fake::Service<&FormDriver::Extract>::Own, fake::Service<&FormDriver::Route>::Own,
                      fake::Service<&FormDriver::Notify>::Own},
      handle(fake::Handles::current->AddDevice(DevicePath().AppendNode(efi::PciNode{0, device}))) {
  (void)InstallProtocol<efi::HiiConfigAccess>(*this, handle);
}

Result<std::u16string> FormDriver::Answer(const std::u16string& request) {
  if (onExtract) return onExtract(request);
  if (!IsBlock(request)) return request + u'=' + pairs[BodyOf(request)];

  auto* routing = Locate<efi::HiiConfigRouting>();
  const char16_t* progress = nullptr;
  PoolPtr<char16_t> answer;
  TRY(routing->BlockToConfig(routing, request.c_str(), buffer.data(), buffer.size(), Out(answer), &progress));
  return std::u16string(answer.get());
}

Status FormDriver::Extract(const char16_t* request, const char16_t**, char16_t** results) {
  requests.emplace_back(request);
  *results = CopyTextToPool(TRY(Answer(request))).release();
  return Status::Success;
}

Status FormDriver::Route(const char16_t* configuration, const char16_t** progress) {
  configurations.emplace_back(configuration);
  TRY(routeStatus);
  if (IsBlock(configuration)) {
    auto* routing = Locate<efi::HiiConfigRouting>();
    size_t size = buffer.size();
    return routing->ConfigToBlock(routing, configuration, buffer.data(), &size, progress);
  }
  const std::u16string pair = BodyOf(configuration);
  const size_t equals = pair.find(u'=');
  pairs[pair.substr(0, equals)] = pair.substr(equals + 1, pair.find(u'&') - equals - 1);
  return Status::Success;
}

Status FormDriver::Notify(efi::BrowserAction action, efi::QuestionId question, efi::IfrType type,
                          efi::IfrTypeValue* value, efi::BrowserActionRequest* request) {
  calls.push_back(NameOf(action) + " " + std::to_string(question) + " = " + std::to_string(value->u16));
  return onCallback ? onCallback({action, question, type, *value, *request}) : Status::Success;
}

}  // namespace forms
