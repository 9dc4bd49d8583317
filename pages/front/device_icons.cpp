#include "pages/front/device_icons.h"

#include "engine/boot/boot_options.h"

namespace pages {

DeviceIcon GetBootOptionIconIndex(uint16_t optionNumber) {
  const engine::BootOptionRecord* option = engine::FindBootOptionByNumber(optionNumber);
  if (!option || option->path.empty()) return DeviceIcon::HardDisk;

  const DevicePathNode first = option->path.Nodes().front();
  if (first.kind == efi::CdRomNode::kKind) return DeviceIcon::CdRom;
  const auto legacy = first.As<efi::BbsNode>();
  for (const DeviceIcon icon : {DeviceIcon::Floppy, DeviceIcon::CdRom, DeviceIcon::Usb}) {
    if (legacy && legacy->deviceType == static_cast<uint16_t>(icon)) return icon;
  }
  return DeviceIcon::HardDisk;
}

Picture PictureOf(DeviceIcon icon) {
  switch (icon) {
    case DeviceIcon::Floppy:
      return Picture::FloppyDevice;
    case DeviceIcon::CdRom:
      return Picture::OpticalDevice;
    case DeviceIcon::Usb:
      return Picture::UsbDevice;
    default:
      return Picture::HardDiskDevice;
  }
}

}  // namespace pages
