#include "engine/base/browser_data.h"

#include "uefi/protocol.h"
#include "uefi/protocols/hii.h"

namespace engine {
namespace {

// The routing protocol wants a header, and does not look at what it says.
constexpr std::u16string_view kAnyHeader = u"GUID=00000000000000000000000000000000&NAME=0000&PATH=00&";

// The size of the browser's text for the variable comes with EFI_BUFFER_TOO_SMALL. Any other answer, a success
// included, goes back to the caller as it is.
Status ProbeBrowserText(efi::FormBrowser2& browser, const VariableId& variable, size_t& size) {
  size = 0;
  char16_t none = 0;
  return browser.BrowserCallback(&browser, &size, &none, true, &variable.vendor, variable.name);
}

Result<std::u16string> RetrieveBrowserText(efi::FormBrowser2& browser, const VariableId& variable, size_t size) {
  Buffer text = TRY(Buffer::Allocate(size));
  TRY(browser.BrowserCallback(&browser, &size, reinterpret_cast<char16_t*>(text.data()), true, &variable.vendor,
                              variable.name));
  return WideTextOf(text);
}

std::u16string WithoutValues(std::u16string text) {
  for (size_t start = 0; (start = text.find(u"&VALUE=", start)) != text.npos;) {
    text.erase(start, text.find(u'&', start + 1) - start);
  }
  return text;
}

}  // namespace

Status SetBrowserVariableData(const VariableId& variable, ByteSpan data) {
  auto* browser = Locate<efi::FormBrowser2>();
  auto* routing = Locate<efi::HiiConfigRouting>();
  if (!browser || !routing) return Status::NotFound;

  size_t textSize = 0;
  if (const Status probe = ProbeBrowserText(*browser, variable, textSize); probe != Status::BufferTooSmall) {
    return probe;
  }
  const std::u16string request =
      std::u16string(kAnyHeader) + WithoutValues(TRY(RetrieveBrowserText(*browser, variable, textSize)));
  PoolPtr<char16_t> response;
  const char16_t* progress = nullptr;
  TRY(routing->BlockToConfig(routing, request.c_str(), data.data(), data.size(), Out(response), &progress));

  size_t size = (std::u16string_view(response.get()).size() + 1) * sizeof(char16_t);
  return browser->BrowserCallback(browser, &size, response.get(), false, &variable.vendor, variable.name);
}

}  // namespace engine
