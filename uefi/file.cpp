#include "uefi/file.h"

#include "uefi/byte_reader.h"
#include "uefi/byte_writer.h"
#include "uefi/protocol.h"

namespace {

// Calls a function of the file protocol that first tells how large a buffer it needs.
template <typename Call>
Result<Buffer> FetchSized(Call call) {
  size_t size = 0;
  const Status probe = call(&size, nullptr);
  if (Succeeded(probe)) return Buffer();
  if (probe != Status::BufferTooSmall) return probe;
  Buffer buffer = TRY(Buffer::Allocate(size));
  TRY(call(&size, buffer.data()));
  buffer.Truncate(size);
  return buffer;
}

Result<FileDetails> ParseFileInfo(ByteSpan bytes) {
  ByteReader in(bytes);
  const auto info = TRY(in.Read<efi::FileInfo>());
  return FileDetails{WideTextOf(in.Rest()), info.fileSize, info.attribute, info.modificationTime};
}

}  // namespace

Result<File> File::OpenVolume(efi::Handle device) {
  auto* fileSystem = ProtocolOn<efi::SimpleFileSystem>(device);
  if (!fileSystem) return Status::Unsupported;
  efi::File* root = nullptr;
  TRY(fileSystem->OpenVolume(fileSystem, &root));
  return File(root);
}

Result<File> File::Open(std::u16string_view path, Mode mode, uint64_t attributes) const {
  efi::File* opened = nullptr;
  TRY(file_->Open(raw(), &opened, std::u16string(path).c_str(), static_cast<uint64_t>(mode), attributes));
  return File(opened);
}

Result<size_t> File::Read(MutableByteSpan into) {
  size_t size = into.size();
  TRY(file_->Read(raw(), &size, into.data()));
  if (size > into.size()) return Status::DeviceError;
  return size;
}

Result<Buffer> File::ReadAll() {
  Buffer contents = TRY(Buffer::Allocate(TRY(Details()).size));
  TRY(Seek(0));
  if (!contents.empty() && TRY(Read(contents)) != contents.size()) return Status::EndOfFile;
  return contents;
}

Status File::Write(ByteSpan bytes) {
  size_t size = bytes.size();
  TRY(file_->Write(raw(), &size, bytes.data()));
  return size == bytes.size() ? Status::Success : Status::VolumeFull;
}

Status File::Flush() { return file_->Flush(raw()); }
Status File::Seek(uint64_t position) { return file_->SetPosition(raw(), position); }

Result<uint64_t> File::Position() const {
  uint64_t position = 0;
  TRY(file_->GetPosition(raw(), &position));
  return position;
}

Result<Buffer> File::Information(const Guid& type) const {
  return FetchSized([&](size_t* size, void* buffer) { return file_->GetInfo(raw(), &type, size, buffer); });
}

Result<FileDetails> File::Details() const {
  const Buffer bytes = TRY(Information(efi::FileInfo::kGuid));
  return ParseFileInfo(bytes);
}

Result<VolumeDetails> File::Volume() const {
  const Buffer bytes = TRY(Information(efi::FileSystemInfo::kGuid));
  ByteReader in(bytes);
  const auto info = TRY(in.Read<efi::FileSystemInfo>());
  return VolumeDetails{WideTextOf(in.Rest()), info.volumeSize, info.freeSpace, info.readOnly != 0};
}

Result<std::vector<FileDetails>> File::List() {
  TRY(Seek(0));
  std::vector<FileDetails> entries;
  while (true) {
    const Buffer entry = TRY(FetchSized([&](size_t* size, void* buffer) { return file_->Read(raw(), size, buffer); }));
    if (entry.empty()) return entries;
    entries.push_back(TRY(ParseFileInfo(entry)));
  }
}

Status File::Delete() && {
  efi::File* file = file_.release();
  const Status status = file->Delete(file);
  return status == Status::WarnDeleteFailure ? Status::AccessDenied : status;
}

Status File::Rename(std::u16string_view name) {
  const Buffer bytes = TRY(Information(efi::FileInfo::kGuid));
  efi::FileInfo info = TRY(ByteReader(bytes).Read<efi::FileInfo>());
  ByteWriter out;
  info.size = sizeof(info) + (name.size() + 1) * sizeof(char16_t);
  out.Write(info).WideString(name);
  return file_->SetInfo(raw(), &efi::FileInfo::kGuid, out.span().size(), out.span().data());
}
