#include "board/boot_manager/devices.h"

#include "board/console_events.h"
#include "uefi/configuration_table.h"
#include "uefi/device_path.h"
#include "uefi/event.h"
#include "uefi/log.h"
#include "uefi/protocol.h"
#include "uefi/protocols/graphics_output.h"
#include "uefi/protocols/pci_io.h"
#include "uefi/protocols/usb_io.h"
#include "uefi/variable.h"

namespace board {
namespace {

constexpr Guid kRootBridgesConnectedGroup = "24A2D66F-EEDD-4086-9042-F26E4797EE69"_guid;
constexpr VariableId kConsoleInputs{u"ConIn", efi::kGlobalVariableGuid};
constexpr VariableId kConsoleOutputs{u"ConOut", efi::kGlobalVariableGuid};

// The classes of the controllers that keyboards hang on.
constexpr uint8_t kPciClassBridge = 0x06;
constexpr uint8_t kPciClassSerialBus = 0x0C;

constexpr uint16_t kAnyUsbId = 0xFFFF;

struct DxeServices {
  static constexpr Guid kGuid = "05AD34BA-6F02-4214-952E-4DA0398E2BB9"_guid;

  efi::TableHeader header;
  efi::UnusedService addressSpaceServices[13];
  Status(EFIAPI* Dispatch)();
};

// Returns whether any driver was started.
bool DispatchWaitingDrivers() {
  auto* services = static_cast<DxeServices*>(FindConfigurationTable(DxeServices::kGuid));
  return services && Succeeded(services->Dispatch());
}

void Connect(efi::Handle handle, bool recursive) {
  BootServices().ConnectController(handle, nullptr, nullptr, recursive);
}

uint8_t BaseClassOf(efi::Handle handle) {
  auto* pci = ProtocolOn<efi::PciIo>(handle);
  uint8_t baseClass = 0;
  pci->ReadConfiguration(pci, efi::PciWidth::Bits8, efi::kPciBaseClassOffset, 1, &baseClass);
  return baseClass;
}

void WriteConsoleVariable(const VariableId& id, const std::vector<DevicePath>& consoles) {
  constexpr size_t kSubtypeFromEnd = sizeof(efi::DevicePathHeader) - offsetof(efi::DevicePathHeader, subtype);
  Bytes instances;
  for (const DevicePath& console : consoles) {
    if (!instances.empty()) instances[instances.size() - kSubtypeFromEnd] = efi::kEndInstanceNode.subtype;
    instances.insert(instances.end(), console.bytes().begin(), console.bytes().end());
  }
  WriteVariable(id, kPersistentRuntime, instances);
}

}  // namespace

void ConnectRootBridges() {
  for (efi::Handle bridge : HandlesWith(efi::kPciRootBridgeIoGuid)) Connect(bridge, false);
  Event::SignalGroup(kRootBridgesConnectedGroup);
  Event::SignalGroup(efi::kEndOfDxeGroup);
}

void ConnectConsoles() {
  const efi::UsbClassNode usbKeyboard{kAnyUsbId, kAnyUsbId, efi::kUsbClassHid, efi::kUsbSubclassBoot,
                                      efi::kUsbProtocolKeyboard};
  WriteConsoleVariable(kConsoleInputs, {DevicePath().AppendNode(usbKeyboard)});

  // A display's path is known only once its driver runs, and it becomes a console only once the variable names it.
  for (efi::Handle device : HandlesWith(efi::PciIo::kGuid)) {
    const uint8_t baseClass = BaseClassOf(device);
    if (baseClass == efi::kPciClassDisplay) Connect(device, false);
    if (baseClass == kPciClassBridge || baseClass == kPciClassSerialBus) Connect(device, true);
  }
  const std::vector<efi::Handle> displays = HandlesWith(efi::GraphicsOutput::kGuid);
  std::vector<DevicePath> paths;
  for (efi::Handle display : displays) {
    if (auto path = DevicePath::Of(display)) paths.push_back(std::move(*path));
  }
  WriteConsoleVariable(kConsoleOutputs, paths);
  for (efi::Handle display : displays) Connect(display, true);
  Log("consoles connected");
  Event::SignalGroup(kConsolesConnectedGroup);
}

void ConnectAllDevices() {
  do {
    for (efi::Handle handle : AllHandles()) Connect(handle, true);
  } while (DispatchWaitingDrivers());
}

void DisconnectAllDevices() {
  for (efi::Handle handle : AllHandles()) BootServices().DisconnectController(handle, nullptr, nullptr);
}

}  // namespace board
