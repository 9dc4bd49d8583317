#include "engine/boot/start_option.h"

#include <algorithm>

#include "engine/base/announce.h"
#include "engine/base/engine_state.h"
#include "engine/boot/boot_devices.h"
#include "engine/boot/boot_flow.h"
#include "engine/boot/legacy_groups.h"
#include "engine/graphics/boot_logo_table.h"
#include "engine/graphics/drawing.h"
#include "engine/graphics/screen.h"
#include "engine/hooks/hooks.h"
#include "engine/post/boot_console.h"
#include "engine/post/console.h"
#include "engine/post/post_screen.h"
#include "engine/security/hand_over_lock.h"
#include "engine/security/passwords.h"
#include "engine/strings/hii_strings.h"
#include "engine/text/text_screen.h"
#include "uefi/event.h"
#include "uefi/log.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/file_system.h"
#include "uefi/protocols/load_file.h"
#include "uefi/protocols/loaded_image.h"
#include "uefi/scope.h"

namespace engine {
namespace {

constexpr uint32_t kBootStartCode = 0x03051001;
constexpr uint32_t kLoadErrorCode = 0x03051002;
constexpr uint32_t kBootFailedCode = 0x03051003;

// Installed for as long as an entry that the user picked from a menu is booting.
constexpr Guid kBootFromMenuMarker = "C8AC3A9A-3AEA-4526-A2A3-B57E7F68C37E"_guid;

constexpr Guid kShellProtocols[] = {"47C7B223-C42A-11D2-8E57-00A0C969723B"_guid,
                                    "6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"_guid};
constexpr size_t kShellTextMode = 3;

// If the image that starts turns out to be a shell, it gets an empty screen and a cursor.
struct ShellWatch {
  Event arrivals[std::size(kShellProtocols)];
};

void CloseShellArrivalEvents() { ModuleState<ShellWatch>() = {}; }

void OnShellArrival() {
  ClearLogoScreen();
  if (efi::SimpleTextOutput* out = SystemTable().conOut) {
    out->ClearScreen(out);
    out->EnableCursor(out, true);
    out->SetMode(out, kShellTextMode);
  }
  CloseShellArrivalEvents();
}

void RegisterShellArrivalReset() {
  Event* arrival = ModuleState<ShellWatch>().arrivals;
  for (const Guid& protocol : kShellProtocols) *arrival++ = Event::OnProtocol(protocol, OnShellArrival).ValueOr({});
}

void ShowSecureBootViolationBox() {
  SelectTextModeForScreenSize();
  ClearTextScreen();
  const efi::StringId button = ToStringId(Str::Ok);
  uint8_t answer = 0;
  BootConsole().ShowMessageBoxEx(
      GetHiiString(Str::SecureBootViolation).c_str(), GetHiiString(Str::SecureBootViolationText).c_str(), nullptr,
      static_cast<uint32_t>(efi::BoxColor::Error), efi::BoxType::Custom, &button, 1, nullptr, 0, &answer, nullptr);
}

// The firmware refuses an image at its load, or the image refuses to run once it has checked where it is.
void TellOfRefusal(Status status) {
  if (!IsSecureBootRefusal(status)) return;
  const ScopedValue state(Engine().state, EngineState::GraphicalSetup);
  ShowSecureBootViolationBox();
  RepublishBootLogoNotDisplayed();
}

// With a source, the path only says where the image came from.
Result<efi::Handle> LoadImage(const DevicePath& path, ByteSpan source = {}) {
  efi::Handle image = nullptr;
  const Status status = BootServices().LoadImage(true, ImageHandle(), path.raw(),
                                                 source.empty() ? nullptr : source.data(), source.size(), &image);
  if (Succeeded(status)) return image;

  // An image that may not start can have been loaded all the same.
  if (status == Status::SecurityViolation && image) BootServices().UnloadImage(image);
  TellOfRefusal(status);
  return status;
}

// A read makes the driver notice a medium that was changed.
void TouchMedium(efi::Handle device) {
  auto* blockIo = ProtocolOn<efi::BlockIo>(device);
  if (!blockIo) return;
  if (auto block = Buffer::Allocate(blockIo->media->blockSize)) {
    blockIo->ReadBlocks(blockIo, blockIo->media->mediaId, 0, block->size(), block->data());
  }
}

Result<efi::Handle> LoadFromRemovableMedia(const DevicePath& path) {
  efi::Handle fileSystem = FindUsbBootFileSystem(path);
  if (!fileSystem) {
    const auto device = path.Locate(efi::SimpleFileSystem::kGuid);
    if (!device || !device->remaining.empty()) return Status::NotFound;
    fileSystem = device->handle;
  }
  DevicePath file = TRY(DevicePath::Of(fileSystem));
  TouchMedium(fileSystem);
  return LoadImage(file.AppendFilePath(kRemovableMediaFile));
}

Result<Buffer> FetchFile(efi::LoadFile& device, const DevicePath& path) {
  size_t size = 0;
  const Status asked = device.Load(&device, path.raw(), true, &size, nullptr);
  if (asked != Status::BufferTooSmall) return Failed(asked) ? asked : Status::NotFound;
  // An empty file is no image.
  if (size == 0) return Status::NotFound;
  Buffer file = TRY(Buffer::Allocate(size));
  TRY(device.Load(&device, path.raw(), true, &size, file.data()));
  file.Truncate(size);
  return file;
}

// A network card's boot driver sits on a path that ends in an empty URI node, and fetches whatever address the
// option's own URI node names. An option whose path starts at its URI node may be fetched by any card.
Result<efi::Handle> LoadFromUri(const DevicePath& path) {
  const std::vector<DevicePathNode> nodes = path.Nodes();
  const auto uri = std::find_if(nodes.begin(), nodes.end(), [](auto& node) { return node.kind == efi::kUriNode; });
  if (uri == nodes.end()) return Status::NotFound;
  const DevicePath card = path.First(uri - nodes.begin());
  Result<efi::Handle> image = Status::NotFound;
  for (const efi::Handle handle : HandlesWith(efi::LoadFile::kGuid)) {
    const Result<DevicePath> own = DevicePath::Of(handle);
    if (!own || own->empty() || own->Nodes().back().kind != efi::kUriNode) continue;
    if (!card.empty() && own->First(own->Nodes().size() - 1) != card) continue;
    const Result<Buffer> file = FetchFile(*ProtocolOn<efi::LoadFile>(handle), path);
    Log("boot file fetched: {}", file.status());
    image = file ? LoadImage(path, *file) : file.status();
    // A refusal has been told to the user once; another card would fetch the same file and be refused again.
    if (image || IsSecureBootRefusal(image.status())) break;
  }
  return image;
}

Result<efi::Handle> LoadWithRecovery(const DevicePath& optionPath) {
  const DevicePath path = TRY(ExpandHardDriveDevicePath(optionPath));
  Result<efi::Handle> image = LoadImage(path);
  if (!image && Succeeded(RepairDriverHealthForPath(path))) image = LoadImage(path);
  if (image) return image;
  if (path.Contains(efi::kUriNode)) return LoadFromUri(path);
  Result<efi::Handle> fallback = LoadFromRemovableMedia(path);
  // Where the device has no loader to fall back on, the refusal is what the caller is told.
  const bool refused = IsSecureBootRefusal(image.status()) && fallback.status() == Status::NotFound;
  return refused ? image : fallback;
}

void PrepareUefiBoot() {
  RunHook(Hook::BeforeUefiBoot);
  const PixelSize logoResolution = Logo().resolution;
  if (logoResolution != PixelSize{} && logoResolution != GetGraphicsResolution())
    SetNearestGraphicsMode(logoResolution);
  SignalGuidEvent(kBeforeBootEvent);
  RegisterShellArrivalReset();
  LockAtHandOver();
}

void PrepareLegacyBoot() {
  RunHook(Hook::BeforeLegacyBoot);
  RemoveBootLogoTable();
  LockAtHandOver();
}

Status RunImage(efi::Handle image, ByteSpan loadOptions) {
  if (efi::SimpleTextOutput* out = SystemTable().conOut) out->EnableCursor(out, false);
  // A copy, because the image may write to it.
  Bytes options = ToBytes(loadOptions);
  if (auto* loaded = ProtocolOn<efi::LoadedImage>(image)) {
    loaded->loadOptions = options.empty() ? nullptr : options.data();
    loaded->loadOptionsSize = static_cast<uint32_t>(options.size());
  }

  PrepareUefiBoot();
  const Status status = BootServices().StartImage(image, nullptr, nullptr);
  CloseShellArrivalEvents();
  RunHook(Hook::AfterUefiBoot);
  SignalGuidEvent(kAfterBootEvent);
  ClearGraphicsScreen();
  // A loader that failed leaves the table as it was.
  if (Succeeded(status)) RepublishBootLogoNotDisplayed();
  return status;
}

Status BootUefi(const DevicePath& path, ByteSpan loadOptions, ReportFailure report) {
  // Images load and start at application level, but a boot menu may call from a notification.
  const ApplicationTpl lowered;

  const Result<efi::Handle> image = LoadWithRecovery(path);
  if (!image) {
    if (report == ReportFailure::Yes) ReportStatusCode(efi::StatusCodeType::MajorError, kLoadErrorCode);
    return image.status();
  }
  const Status status = RunImage(*image, loadOptions);
  if (Failed(status)) {
    if (report == ReportFailure::Yes) ReportStatusCode(efi::StatusCodeType::MajorError, kBootFailedCode);
    ForgetFlushedText();
    ClearConsole(kBrightText);
    MarkTextScreenDirty();
    TellOfRefusal(status);
  }
  return status;
}

Status BootLegacy(const DevicePath& path) {
  if (IsConsoleInGraphicsMode()) {
    SwitchConsoleToText();
    RepublishBootLogoNotDisplayed();
  }
  PrepareLegacyBoot();
  auto* legacyBios = Locate<efi::LegacyBios>();
  const Status status = legacyBios ? legacyBios->LegacyBoot(legacyBios, path.raw(), 0, nullptr) : Status::NotFound;
  if (status == Status::SecurityViolation) ShowSecureBootViolationBox();
  RunHook(Hook::AfterLegacyBoot);
  return status;
}

Status HandOverToPlatform(const DevicePath& path) {
  if (IsLegacyPath(path)) {
    PrepareLegacyBoot();
  } else {
    PrepareUefiBoot();
  }
  const auto* platform = Locate<efi::PlatformBootProtocol>();
  return platform ? platform->Boot() : Status::Unsupported;
}

// By value: whatever starts may enter setup and change the table.
Status StartOption(BootOptionRecord option) {
  Log("option started: {}", option.description);
  WriteVariable(kBootCurrent, kVolatileRuntime, BytesOf(option.number));
  const Status status = StartBootDevicePath(option.path, option.data, ReportFailure::Yes);
  DeleteVariable(kBootCurrent);
  Log("option returned: {}: {}", option.description, status);
  return status;
}

Status StartFromFirstThatWorks(const Guid& protocol, const DevicePath& file) {
  Status status = Status::Unsupported;
  for (const efi::Handle handle : HandlesWith(protocol)) {
    Result<DevicePath> path = DevicePath::Of(handle);
    if (!path) continue;
    status = KeepRefusal(status, StartBootDevicePath(path->Append(file), {}, ReportFailure::No));
    if (Succeeded(status)) break;
  }
  return status;
}

}  // namespace

bool IsSecureBootRefusal(Status status) {
  return status == Status::SecurityViolation || status == Status::AccessDenied;
}

Status KeepRefusal(Status sofar, Status attempt) {
  return Succeeded(attempt) || !IsSecureBootRefusal(sofar) ? attempt : sofar;
}

Status StartBootDevicePath(const DevicePath& path, ByteSpan loadOptions, ReportFailure report) {
  const EngineState before = std::exchange(Engine().state, EngineState::Booting);
  ScopeExit restoreState([before] { Engine().state = before; });
  TRY(Event::SignalGroup(efi::kReadyToBootGroup));
  ReportStatusCode(efi::StatusCodeType::Progress, kBootStartCode);
  Security().FreezeDriveSecurity();

  Status status;
  if (Flow().value == BootFlow::FastBoot) {
    restoreState.Dismiss();
    status = HandOverToPlatform(path);
  } else {
    SetTextScreenSize(kFullTextScreen);
    if (!IsLegacyPath(path)) return BootUefi(path, loadOptions, report);
    status = BootLegacy(path);
    Engine().state = before;
  }
  SignalGuidEvent(kAfterBootEvent);
  return status;
}

Status StartBootOptionByNumber(uint16_t number, std::span<const uint16_t> restOfOrder) {
  const BootOptionRecord* option = FindBootOptionByNumber(number);
  if (!option) return Status::NotFound;
  if (Flow().value != BootFlow::FastBoot) PrepareBbsPriorities(*option, restOfOrder);
  return StartOption(*option);
}

Status BootEntryByIndex(size_t index, EntryOrder order) {
  RunHook(Hook::BeforeBootEntry);
  if (BootOptions().options.empty()) return Status::NotFound;
  const auto entry = FindBootEntry(index, order);
  if (!entry) return Status::OutOfResources;
  if (entry->option->IsLegacy() && Failed(MoveBbsDeviceFirst(*entry->option, entry->device)))
    return Status::Unsupported;

  const Result<Installation> marker = Installation::Make(kBootFromMenuMarker, nullptr);
  return StartOption(*entry->option);
}

Status StartFirmwareVolumeFile(const Guid& file) {
  return StartFromFirstThatWorks(efi::FirmwareVolume2::kGuid, DevicePath().AppendNode(efi::FirmwareFileNode{file}));
}

Status StartFileFromAnyFileSystem(std::u16string_view path) {
  return StartFromFirstThatWorks(efi::SimpleFileSystem::kGuid, DevicePath().AppendFilePath(path));
}

}  // namespace engine
