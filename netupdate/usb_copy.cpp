#include "netupdate/usb_copy.h"

#include "uefi/device_path.h"
#include "uefi/file.h"
#include "uefi/log.h"
#include "uefi/protocol.h"

namespace netupdate {
namespace {

// Only a drive on one of the board's own controllers counts, not one behind a bridge.
bool IsUsbDrive(efi::Handle volume) {
  const DevicePath path = DevicePath::Of(volume).ValueOr({});
  const std::vector<DevicePathNode> nodes = path.Nodes();
  return nodes.size() >= 3 && nodes[0].kind == efi::AcpiNode::kKind && nodes[1].kind == efi::PciNode::kKind &&
         nodes[2].kind == efi::UsbNode::kKind;
}

Status ReplaceFile(efi::Handle volume, std::u16string_view name, ByteSpan contents) {
  const File root = TRY(File::OpenVolume(volume));
  if (auto old = root.Open(name, File::Mode::ReadWrite)) {
    if (TRY(old->Details()).IsDirectory()) return Status::AccessDenied;
    if (std::move(*old).Delete() != Status::Success) return Status::AccessDenied;
  }
  // What a full drive took stays, as with the board tools' files: the flash tool refuses an image that is not whole.
  File file = TRY(root.Open(name, File::Mode::Create));
  TRY(file.Write(contents));
  return file.Flush();
}

}  // namespace

void CopyFileToUSB(std::u16string_view name, ByteSpan contents) {
  for (efi::Handle volume : HandlesWith(efi::SimpleFileSystem::kGuid)) {
    if (IsUsbDrive(volume)) Log("{} copied to a USB drive: {}", name, ReplaceFile(volume, name, contents));
  }
}

}  // namespace netupdate
