// Turns fast boot on the way any driver could: through configuration routing to the board's settings driver.
#include "board/settings/board_formset.h"
#include "engine/base/format.h"
#include "engine/base/hex_text.h"
#include "runtime/entry.h"
#include "tests/guest/instead_of_setup.h"
#include "uefi/device_path.h"
#include "uefi/log.h"
#include "uefi/protocol.h"
#include "uefi/protocols/hii.h"

namespace {

Status TurnFastBootOn() {
  using efi::SetupVariable;
  // Routing finds the driver by its device path, here a vendor node that carries the form set's
  // GUID.
  const auto path = DevicePath().Append(DevicePathNode{efi::kHardwareVendorNode, BytesOf(BoardFormSet::kGuid)});
  // GUID, name and path go in as hex text; the offset selects `fastBoot`, and the width takes in
  // the byte after it.
  const std::u16string request = engine::FormatWideString(
      u"GUID=%s&NAME=%s&PATH=%s&OFFSET=%x&WIDTH=2", engine::BytesToLowerHexText(BytesOf(SetupVariable::kGuid)),
      engine::WideNameToHexText(SetupVariable::kName), engine::BytesToLowerHexText(path.bytes()),
      offsetof(SetupVariable, fastBoot));

  auto* routing = Locate<efi::HiiConfigRouting>();
  const char16_t* progress = nullptr;
  PoolPtr<char16_t> results;
  TRY(routing->ExtractConfig(routing, request.c_str(), &progress, Out(results)));
  Log("extracted: {}", results.get());
  // VALUE is a number with its high byte first, so 0201 stores 1 in `fastBoot` and 2 in the byte
  // that follows.
  TRY(routing->RouteConfig(routing, (request + u"&VALUE=0201").c_str(), &progress));
  return routing->ExportConfig(routing, Out(results));
}

}  // namespace

Status ModuleMain() { return RunInsteadOfSetup(TurnFastBootOn); }
