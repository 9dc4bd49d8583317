/*
 * Loads and runs fake programs in place of real image files, and serves the sections of a firmware
 * volume. Add registers a program under a device path; LoadImage makes a copy with its own
 * LoadedImage protocol and handle, and StartImage calls the entry and unloads the copy. The
 * constructor also sets up the image that the code under test runs as, and needs a current Handles
 * for that.
 */
#include "tests/firmware/images.h"

#include "tests/firmware/handles.h"

namespace fake {

Images::Images(efi::SystemTable& system) {
  system.bootServices->LoadImage = Service<&Images::LoadImage>::Call;
  system.bootServices->StartImage = Service<&Images::StartImage>::Call;
  system.bootServices->UnloadImage = Service<&Images::UnloadImage>::Call;
  volume_.ReadSection = Service<&Images::ReadSection>::Member;
  volume_.ReadFile = Service<&Images::ReadFile>::Member;

  // InstallProtocol and AddDevice are given no table, so the firmware is attached before they run.
  // The image handle exists only once own_ is installed, hence the second call at the end.
  AttachFirmware(nullptr, &system);
  ownFilePath_.AppendNode(efi::FirmwareFileNode{kOwnFile});
  own_.systemTable = &system;
  own_.filePath = ownFilePath_.raw();
  // The inner call creates the volume's handle and AddDevice puts the path on it, so the image's
  // device handle leads to ReadSection and ReadFile.
  own_.deviceHandle = Handles::current->AddDevice(DevicePath().AppendNode(efi::FirmwareVolumeNode{kOwnVolume}),
                                                  *InstallProtocol(volume_));
  AttachFirmware(*InstallProtocol(own_), &system);
}

void Images::Add(const DevicePath& path, Entry entry, Status loadStatus) {
  programs_.push_back({path, std::move(entry), loadStatus});
}

// The order of the calls decides the instance numbers in ReadSection. The packed flag affects the
// size in ReadFile, not the contents.
void Images::AddSection(const Guid& file, efi::SectionType type, ByteSpan contents, bool packed) {
  sections_.push_back({file, type, ToBytes(contents), packed});
}

Result<Images::Program> Images::FindProgram(const efi::DevicePathHeader* path, ByteSpan source) {
  const DevicePath wanted = DevicePath::Copy(path).ValueOr({});
  // An image from memory is left to the hook, whose failure becomes that of LoadImage. Without a
  // hook the path decides, as it does without a source.
  if (!source.empty() && onLoadFromMemory) {
    Entry entry = TRY(onLoadFromMemory(source));
    return Program{wanted, std::move(entry)};
  }
  for (const Program& program : programs_) {
    // The whole path has to be equal, and the program added first wins.
    if (program.path == wanted) return program;
  }
  return Status::NotFound;
}

Status Images::LoadImage(efi::Boolean, efi::Handle parent, const efi::DevicePathHeader* path, const void* source,
                         size_t sourceSize, efi::Handle* image) {
  // On the heap, because the installed interface is the address of its protocol member; moving the
  // pointer into loaded_ leaves that address unchanged.
  auto program = std::make_unique<Program>(TRY(FindProgram(path, ByteSpanAt(source, sourceSize))));
  const Status status = program->loadStatus;
  // As in UEFI, a security violation still yields an image handle along with the error. StartImage
  // then refuses that image with the same status.
  if (Failed(status) && status != Status::SecurityViolation) return status;
  program->protocol.parentHandle = parent;
  program->protocol.systemTable = &SystemTable();
  program->protocol.filePath = program->path.raw();
  program->protocol.imageCodeType = efi::MemoryType::LoaderCode;
  *image = TRY(InstallProtocol(program->protocol));
  loaded_[*image] = std::move(program);
  return status;
}

Status Images::StartImage(efi::Handle image, size_t* exitDataSize, char16_t** exitData) {
  if (!loaded_.contains(image)) return Status::InvalidParameter;
  Program& program = *loaded_[image];
  TRY(program.loadStatus);
  if (exitDataSize) *exitDataSize = 0;
  if (exitData) *exitData = nullptr;
  // Recorded before the entry runs, so nested starts appear after the image that made them.
  started.push_back(program.path);
  const Status status = program.entry ? program.entry(program.protocol) : Status::Success;
  // The image goes whether the entry succeeded or not. This destroys the program, so its status is
  // taken before.
  UnloadImage(image);
  return status;
}

Status Images::UnloadImage(efi::Handle image) {
  // extract keeps the program alive until the return, so the interface pointer is still valid when
  // the protocol is uninstalled.
  const auto program = loaded_.extract(image);
  if (!program) return Status::InvalidParameter;
  return BootServices().UninstallProtocolInterface(image, &efi::LoadedImage::kGuid, &program.mapped()->protocol);
}

Status Images::ReadSection(const Guid* name, efi::SectionType type, size_t instance, void** buffer, size_t* size,
                           uint32_t* authentication) {
  for (const Section& section : sections_) {
    // The counter falls only for sections that match in file and type. Instance 1 passes over the
    // first match, which brings it to 0, and takes the second.
    if (section.file != *name || section.type != type || instance-- != 0) continue;
    *authentication = 0;
    if (*buffer) {
      // A caller's buffer that is too small gets what fits, as a warning.
      const size_t room = std::exchange(*size, section.contents.size());
      CopyBytes({static_cast<uint8_t*>(*buffer), room}, section.contents);
      // With room for 4 of 10 bytes the size becomes 10 and the warning is returned.
      return room < section.contents.size() ? Status::WarnBufferTooSmall : Status::Success;
    }
    *size = section.contents.size();
    *buffer = CopyToPool(section.contents).release();
    return *buffer ? Status::Success : Status::OutOfResources;
  }
  return Status::NotFound;
}

// Only the size of a file is asked for: that of its sections, each behind a header of four bytes and aligned to four;
// packed ones take half their size.
Status Images::ReadFile(const Guid* name, void** buffer, size_t* size, uint8_t*, uint32_t*, uint32_t* authentication) {
  constexpr size_t kSectionHeaderSize = 4;
  // A null buffer is how a caller asks for the size alone.
  if (buffer) return Status::Unsupported;
  size_t fileSize = 0;
  bool found = false;
  for (const Section& section : sections_) {
    if (section.file != *name) continue;
    found = true;
    const size_t stored = section.packed ? section.contents.size() / 2 : section.contents.size();
    // Rounds up to the next multiple of four: 5 stored bytes take 4 + 5 = 9, so 12. A packed
    // section of 10 bytes stores 5 and takes 12 as well.
    fileSize += (kSectionHeaderSize + stored + kSectionHeaderSize - 1) / kSectionHeaderSize * kSectionHeaderSize;
  }
  if (!found) return Status::NotFound;
  *size = fileSize;
  *authentication = 0;
  return Status::Success;
}

}  // namespace fake
