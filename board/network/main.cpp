// What the board adds to the base platform's network stack for the online update.
#include "board/network/card_filter.h"
#include "board/network/stack_switch.h"
#include "runtime/entry.h"
#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/internet.h"

namespace {

struct Ip4Marker {
  Event interfaceArrived;
};

// The setup counts the interfaces by the older configuration protocol, and never calls it.
void MarkNewInterfaces() {
  while (const efi::Handle handle = ModuleState<Ip4Marker>().interfaceArrived.NextNewHandle()) {
    if (!Supports(handle, efi::kIp4ConfigGuid))
      static_cast<void>(InstallProtocol(efi::kIp4ConfigGuid, nullptr, handle));
  }
}

}  // namespace

Status ModuleMain() {
  ModuleState<Ip4Marker>().interfaceArrived = TRY(Event::OnProtocol(efi::kIp4Config2Guid, MarkNewInterfaces));
  TRY(board::InstallCardFilter());
  return board::InstallStackSwitch();
}
