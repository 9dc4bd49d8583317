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

std::u16string_view LeafOf(std::u16string_view name) { return name.substr(name.rfind(u'\\') + 1); }

Status Remove(const File& root, std::u16string_view name) {
  auto file = root.Open(name, File::Mode::ReadWrite);
  if (!file) return file.status() == Status::NotFound ? Status::Success : file.status();
  if (TRY(file->Details()).IsDirectory()) return Status::AccessDenied;
  return std::move(*file).Delete();
}

Status WriteWhole(File& file, ByteSpan contents) {
  TRY(file.Write(contents));
  return file.Flush();
}

Status ReplaceFile(efi::Handle volume, std::u16string_view name, ByteSpan contents) {
  const File root = TRY(File::OpenVolume(volume));
  if (auto old = root.Open(name); old && TRY(old->Details()).IsDirectory()) return Status::AccessDenied;
  TRY(Remove(root, kPartialCopyName));
  File partial = TRY(root.Open(kPartialCopyName, File::Mode::Create));
  Status status = WriteWhole(partial, contents);
  // A file system renames onto no existing name, so the old file goes only now that the new one is whole.
  if (Succeeded(status)) status = Remove(root, name);
  if (Failed(status)) {
    (void)std::move(partial).Delete();
    return status;
  }
  return partial.Rename(LeafOf(name));
}

}  // namespace

void CopyFileToUSB(std::u16string_view name, ByteSpan contents) {
  for (efi::Handle volume : HandlesWith(efi::SimpleFileSystem::kGuid)) {
    if (!IsUsbDrive(volume)) continue;
    const Status copied = ReplaceFile(volume, name, contents);
    if (Succeeded(copied)) Log("{} copied to a USB drive", name);
    if (copied == Status::VolumeFull) Log("{} not copied to a USB drive: the drive is full", name);
    if (Failed(copied) && copied != Status::VolumeFull) Log("{} not copied to a USB drive: {}", name, copied);
  }
}

}  // namespace netupdate
