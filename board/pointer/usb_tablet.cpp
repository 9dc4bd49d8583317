#include "board/pointer/usb_tablet.h"

#include "uefi/byte_reader.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/driver_binding.h"
#include "uefi/protocols/usb_io.h"

namespace board {
namespace {

// The layout of the reports is this vendor's, so the report descriptor is not read.
constexpr uint16_t kTabletVendor = 0x0627;
constexpr uint32_t kDriverVersion = 0x10;

struct TabletDriver {
  efi::DriverBinding binding{};
  TabletListener listener{};
  int tabletCount = 0;
};

Status EFIAPI OnTransfer(void* data, size_t size, void*, uint32_t errors) {
  if (errors != 0) return Status::DeviceError;
  ModuleState<TabletDriver>().listener.onReport(TRY(ByteReader(ByteSpanAt(data, size)).Read<TabletReport>()));
  return Status::Success;
}

Status SetPolling(efi::UsbIo& usb, bool on) {
  efi::UsbEndpointDescriptor endpoint{};
  TRY(usb.GetEndpointDescriptor(&usb, 0, &endpoint));
  return usb.AsyncInterruptTransfer(&usb, endpoint.address, on, endpoint.interval, endpoint.maxPacketSize, OnTransfer,
                                    nullptr);
}

void CountTablets(int change) {
  TabletDriver& driver = ModuleState<TabletDriver>();
  driver.tabletCount += change;
  driver.listener.onPresence(driver.tabletCount > 0);
  Log("tablets: {}", driver.tabletCount);
}

Status EFIAPI Supported(efi::DriverBinding*, efi::Handle controller, const efi::DevicePathHeader*) {
  auto* usb = ProtocolOn<efi::UsbIo>(controller);
  if (!usb) return Status::Unsupported;
  efi::UsbDeviceDescriptor device{};
  efi::UsbInterfaceDescriptor interface {};
  TRY(usb->GetDeviceDescriptor(usb, &device));
  TRY(usb->GetInterfaceDescriptor(usb, &interface));
  const bool isTablet = device.vendorId == kTabletVendor && interface.interfaceClass == efi::kUsbClassHid &&
                        interface.interfaceSubclass != efi::kUsbSubclassBoot;
  return isTablet ? Status::Success : Status::Unsupported;
}

Status EFIAPI Start(efi::DriverBinding*, efi::Handle controller, const efi::DevicePathHeader*) {
  void* usb = nullptr;
  TRY(BootServices().OpenProtocol(controller, &efi::UsbIo::kGuid, &usb, ImageHandle(), controller, efi::kOpenByDriver));
  if (const Status status = SetPolling(*static_cast<efi::UsbIo*>(usb), true); Failed(status)) {
    BootServices().CloseProtocol(controller, &efi::UsbIo::kGuid, ImageHandle(), controller);
    return status;
  }
  CountTablets(+1);
  return Status::Success;
}

Status EFIAPI Stop(efi::DriverBinding*, efi::Handle controller, size_t, efi::Handle*) {
  if (auto* usb = ProtocolOn<efi::UsbIo>(controller)) SetPolling(*usb, false);
  CountTablets(-1);
  return BootServices().CloseProtocol(controller, &efi::UsbIo::kGuid, ImageHandle(), controller);
}

}  // namespace

Status InstallTabletDriver(TabletListener listener) {
  TabletDriver& driver = ModuleState<TabletDriver>();
  driver.listener = listener;
  driver.binding = {Supported, Start, Stop, kDriverVersion, ImageHandle(), ImageHandle()};
  return InstallProtocol(driver.binding, ImageHandle()).status();
}

}  // namespace board
