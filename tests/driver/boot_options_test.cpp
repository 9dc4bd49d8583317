/*
 * Checks how stored boot options become an ordered table and how one of them is started. The first
 * tests write option variables, build the tables and compare the boot order that is stored back.
 * The later ones install fake disks, volumes and network cards, then start device paths and follow
 * the returned status, the trail of started images and the error box. Options have to be stored
 * before the tables are built from them.
 */
#include "engine/base/engine_state.h"
#include "engine/boot/start_option.h"
#include "engine/variables/variables.h"
#include "tests/driver/driver_fixture.h"
#include "tests/firmware/volume.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/driver_health.h"
#include "uefi/protocols/load_file.h"

namespace engine {
namespace {

using testing::ElementsAre;
using Order = std::vector<uint16_t>;

constexpr uint32_t kInactive = 0;
constexpr uint32_t kHidden = LoadOption::kActive | LoadOption::kHidden;
constexpr uint16_t kMarker = 0xFFFF;

class BootOptionsTest : public DriverTest {
 protected:
  Order Build() {
    StartDriverWithoutSetupScreens();
    BuildBootOptionTables();
    return ReadVariableArray<uint16_t>(kBootOrder);
  }
};

TEST_F(BootOptionsTest, TheOrderFollowsTheOptions) {
  AddOption(1, "A", {}, kInactive);
  AddOption(2, "B");
  AddOption(3, "C");
  // 9 names no option and is dropped, 3 is missing from the order and is added, and the inactive 1
  // goes behind the active ones.
  SetBootOrder({1, 9, 2});
  EXPECT_THAT(Build(), ElementsAre(2, 3, 1));
}

TEST_F(BootOptionsTest, HiddenOptionsGoLastAndRepeatsAreDropped) {
  AddOption(1, "A");
  AddOption(2, "B", {}, kHidden);
  AddOption(0xFFFF, "C");
  AddOption(0xFFFE, "D", {}, kInactive);
  SetBootOrder({1, 2, 1, 0xFFFF});
  EXPECT_THAT(Build(), ElementsAre(1, 0xFFFF, 0xFFFE, 2));
  // The marker must not be the number of an option. 0xFFFF and 0xFFFE are taken here, so the next
  // one down is used.
  EXPECT_EQ(BootOptions().disabledMarker, 0xFFFD);
}

TEST_F(BootOptionsTest, DamagedAndMisnamedOptionsAreSkipped) {
  const Bytes whole = SerializeLoadOption({LoadOption::kActive, u"A", DevicePath().AppendFilePath(u"a"), {}, {}});
  for (uint16_t size = 1; size < whole.size(); ++size) {
    firmware.variables.Put(OptionVariable(kBootOptionPrefix, size).id(), ByteSpan(whole).first(size));
  }
  // Hexadecimal digits count in either case, so boot01aB is option 0x1AB. G is no digit, and five
  // digits are one too many. Driver0005 lands in the driver order instead, and Boot0200 below is
  // passed over for its vendor GUID.
  for (const char16_t* name : {u"boot01aB", u"Boot001G", u"Boot00100", u"Driver0005"}) {
    firmware.variables.Put({name, efi::kGlobalVariableGuid}, whole);
  }
  firmware.variables.Put({u"Boot0200", efi::kSetupVendorGuid}, whole);
  EXPECT_THAT(Build(), ElementsAre(0x1AB));
  EXPECT_THAT(ReadVariableArray<uint16_t>(kDriverOrder), ElementsAre(5));
}

TEST_F(BootOptionsTest, EditingOnePositionKeepsTheOrderWhole) {
  AddOption(7, "hidden", {}, kHidden);
  Build();
  // A number that is already in the order swaps places, as 3 at position 0 turns {1, 2, 3} into
  // {3, 2, 1}. The marker takes an option out and goes behind the enabled ones but ahead of the
  // hidden 7. Enabling at position 2 of {1, marker, marker} fills the first marker, so no gap is
  // left between enabled options.
  const struct {
    const char* what;
    Order before;
    size_t position;
    uint16_t number;
    Order after;
  } kCases[] = {
      {"swap", {1, 2, 3}, 0, 3, {3, 2, 1}},
      {"disable", {1, 2, 3}, 1, kMarker, {1, 3, kMarker}},
      {"disable before a hidden one", {1, 2, 7}, 0, kMarker, {2, kMarker, 7}},
      {"enable", {1, kMarker, kMarker}, 2, 3, {1, 3, kMarker}},
      {"enabled one put on a marker", {1, 2, kMarker}, 2, 1, {2, 1, kMarker}},
      {"replace by a disabled one", {1, 2, kMarker}, 0, 3, {3, 2, kMarker}},
      {"beyond the end", {1}, 1, 2, {1}},
  };
  for (const auto& [what, before, position, number, after] : kCases) {
    EXPECT_EQ(EditOptionOrder(BootOptions(), before, position, number), after) << what;
  }
}

TEST_F(BootOptionsTest, EntriesCountInEitherOrder) {
  AddOption(1, "off", {}, kInactive);
  AddOption(2, "hidden", {}, kHidden);
  AddOption(3, "on");
  Build();
  LoadWorkingVariables();
  const auto names = [](EntryOrder order) {
    std::u16string all;
    for (size_t i = 0; i < CountBootEntries(); ++i) {
      // A hidden option has no name to give, yet it is counted and is not disabled, which reads
      // ?+. The table lists by number here, while the boot order puts the inactive entry after the
      // active one and the hidden one last.
      all += GetBootEntryName(i, order).value_or(u"?") + (IsBootEntryDisabled(i, order) ? u"-" : u"+");
    }
    return all;
  };
  EXPECT_EQ(names(EntryOrder::Table), u"off-?+on+");
  EXPECT_EQ(names(EntryOrder::BootOrder), u"on+off-?+");

  // The working order now holds just the marker. Entry 2 stays enabled by its own attributes and
  // is disabled when judged by the working order.
  SetVariableAs(kBootOrderVariable, kMarker);
  EXPECT_FALSE(IsBootEntryDisabled(2, EntryOrder::Table));
  EXPECT_TRUE(IsBootEntryDisabled(2, EntryOrder::Table, DisabledBy::WorkingOrder));
}

class StartOptionTest : public BootOptionsTest {
 protected:
  StartOptionTest() {
    efi::HardDriveNode node{};
    node.partitionNumber = 2;
    node.signature = "0B5A1E77-64D3-4C89-9F20-E8417AC6D351"_guid;
    shortForm.AppendNode(node);
    // The partition path is the disk's path plus the partition node. The short form is the
    // partition node alone, which has to be matched to a device before it can be started.
    partition.Append(shortForm);
    (void)InstallProtocol(diskIo_, firmware.handles.AddDevice(disk));
    (void)InstallProtocol(partitionIo_, firmware.handles.AddDevice(partition));
  }

  static DevicePath WithFile(DevicePath path, std::u16string_view file = u"loader") {
    return path.AppendFilePath(file);
  }
  Status Start(const DevicePath& path) { return StartBootDevicePath(path, {}, ReportFailure::Yes); }

  DevicePath disk = DevicePath().AppendNode(efi::SataNode{});
  DevicePath partition = disk;
  DevicePath shortForm;

 private:
  efi::BlockIoMedia diskMedia_{0, false, true, false, false, false, 512, 0, 2 * 1024 * 300 - 1};
  efi::BlockIoMedia partitionMedia_{0, false, true, true, false, false, 512, 0, 2047};
  efi::BlockIo diskIo_{0, &diskMedia_, {}, {}, {}, {}};
  efi::BlockIo partitionIo_{0, &partitionMedia_, {}, {}, {}, {}};
};

TEST_F(StartOptionTest, AnOptionOnADriveIsNamedWithTheDrivesSize) {
  StoreOption(1, {LoadOption::kActive, u"Disk  ", WithFile(partition), {}, {}});
  Build();
  // The size is that of the disk behind the partition, not of the partition: 614400 blocks of 512
  // bytes are 300 MB.
  EXPECT_EQ(GetBootOptionName(*FindBootOptionByNumber(1)), u"Disk (300MB) ");
}

TEST_F(StartOptionTest, ShortFormsAndFileSystemsFindTheirLoader) {
  const fake::Volume stick;
  AddLoader(WithFile(partition), "partition", Status::Success);
  AddLoader(WithFile(fake::Volume::UsbPath(), kRemovableMediaFile), "stick", Status::Success);
  Build();
  // In turn: a short form completed to the partition, a volume without a file name that falls back
  // on the removable media file, a file that the stick lacks, and a partition node that matches no
  // device.
  EXPECT_EQ(Start(WithFile(shortForm)), Status::Success);
  EXPECT_EQ(Start(fake::Volume::UsbPath()), Status::Success);
  EXPECT_EQ(Start(WithFile(fake::Volume::UsbPath())), Status::NotFound);
  EXPECT_EQ(Start(WithFile(DevicePath().AppendNode(efi::HardDriveNode{}))), Status::NotFound);
  EXPECT_THAT(trail, ElementsAre("partition", "stick"));
}

TEST_F(StartOptionTest, ARefusedImageIsReportedAndUnloaded) {
  firmware.images.Add(WithFile(partition), {}, Status::SecurityViolation);
  Build();
  bool shown = false;
  // The screen is sampled while the box waits for Enter, because Start does not return before the
  // box is answered.
  firmware.clock.After(200ms, [&] { shown = firmware.console.Shows(u"Secure Boot Violation"); });
  firmware.keyboard.Type({fake::kEnter});
  EXPECT_TRUE(Failed(Start(WithFile(partition))));
  EXPECT_TRUE(shown);
  EXPECT_EQ(firmware.images.Loaded(), 0u);
  EXPECT_THAT(firmware.images.started, testing::IsEmpty());
}

// A shell that finds Secure Boot on refuses to run after it has been started.
TEST_F(StartOptionTest, AnImageThatRefusesToRunGetsTheViolationBoxAndAnyOtherFailureDoesNot) {
  struct Case {
    const char16_t* file;
    Status start;
    bool box;
  };
  // A failure clears the text console, so each case starts without the box of the one before.
  const Case kCases[] = {
      {u"refuses", Status::SecurityViolation, true},
      {u"is denied", Status::AccessDenied, true},
      {u"fails", Status::LoadError, false},
  };
  for (const Case& test : kCases) {
    firmware.images.Add(WithFile(partition, test.file), [start = test.start](efi::LoadedImage&) { return start; });
  }
  Build();
  for (const Case& test : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(test.file)));
    firmware.keyboard.Press(fake::kEnter);
    EXPECT_EQ(Start(WithFile(partition, test.file)), test.start);
    EXPECT_EQ(firmware.keyboard.queue.empty(), test.box) << "the box waits for its Ok";
    EXPECT_EQ(firmware.console.Shows(u"Secure Boot Violation"), test.box);
    firmware.keyboard.queue.clear();
  }
}

TEST_F(StartOptionTest, AFileRefusedOnOneVolumeIsTheAnswerOverTheVolumesWithoutIt) {
  const fake::Volume stick;
  const fake::Volume other(fake::Volume::UsbPath(1));
  Build();
  const std::vector<efi::Handle> volumes = HandlesWith(efi::SimpleFileSystem::kGuid);
  ASSERT_GE(volumes.size(), 2u);
  EXPECT_EQ(StartFileFromAnyFileSystem(u"\\Shell.efi"), Status::NotFound);

  // The first volume refuses the file and the ones after it do not have it. Their NotFound must
  // not replace the refusal, or the caller would not learn the real cause.
  firmware.images.Add(DevicePath::Of(volumes.front())->AppendFilePath(u"\\Shell.efi"), {}, Status::SecurityViolation);
  firmware.keyboard.Press(fake::kEnter);
  EXPECT_EQ(StartFileFromAnyFileSystem(u"\\Shell.efi"), Status::SecurityViolation);
  EXPECT_TRUE(firmware.keyboard.queue.empty()) << "the refusal was shown";
}

TEST_F(StartOptionTest, ADeviceThatNeedsRepairIsRepairedAndTriedAgain) {
  struct Driver : efi::DriverHealth {
    std::function<void()> repair;
    bool healthy = false;
  } driver{{[](efi::DriverHealth* self, efi::Handle, efi::Handle, efi::HealthStatus* health, efi::HealthMessage**,
               efi::HiiHandle*) EFIAPI {
              *health =
                  static_cast<Driver*>(self)->healthy ? efi::HealthStatus::Healthy : efi::HealthStatus::RepairRequired;
              return Status::Success;
            },
            [](efi::DriverHealth* self, efi::Handle, efi::Handle, efi::DriverHealth::RepairProgress) EFIAPI {
              static_cast<Driver*>(self)->repair();
              return Status::Success;
            }},
           [&] {
             driver.healthy = true;
             AddLoader(WithFile(disk), "repaired", Status::Success);
           }};
  const efi::Handle driverHandle = *InstallProtocol(driver);
  Build();
  EXPECT_EQ(Start(WithFile(disk)), Status::NotFound) << "the driver does not manage the disk yet";

  void* opened = nullptr;
  const efi::Handle diskHandle = disk.Locate(efi::BlockIo::kGuid)->handle;
  // Opening the disk by driver records the driver as its manager. Until then its health report
  // does not concern the disk. Now the start finds RepairRequired, runs the repair, which adds the
  // loader, and tries the path again.
  BootServices().OpenProtocol(diskHandle, &efi::BlockIo::kGuid, &opened, driverHandle, diskHandle, efi::kOpenByDriver);
  EXPECT_EQ(Start(WithFile(disk)), Status::Success);
  EXPECT_THAT(trail, ElementsAre("repaired"));
}

TEST_F(StartOptionTest, ABootFromANotificationRunsAtApplicationLevelAndComesBack) {
  firmware.images.Add(WithFile(disk), [&](efi::LoadedImage&) {
    EXPECT_EQ(firmware.clock.Priority(), efi::Tpl::Application);
    EXPECT_EQ(Engine().state, EngineState::Booting);
    return Status::Success;
  });
  Build();
  const EngineState before = Engine().state;
  const size_t events = firmware.clock.OpenEvents();
  // The guard raises the priority to that of a notification. Start has to lower it for the image
  // and then restore both priority and engine state. The equal event count shows that no event is
  // left open.
  const TplGuard notification(efi::Tpl::Callback);
  EXPECT_EQ(Start(WithFile(disk)), Status::Success);
  EXPECT_EQ(firmware.clock.Priority(), efi::Tpl::Callback);
  EXPECT_EQ(Engine().state, before);
  EXPECT_EQ(firmware.clock.OpenEvents(), events);
}

// A network card's boot driver, on the card's path and an empty URI node: it fetches the files of its server.
class UriBoot : public efi::LoadFile {
 public:
  // The handle keeps the address of this object, and Fetch casts it back to reach the files, so
  // the object must stay where it is while the protocol is installed.
  UriBoot(fake::Handles& handles, const DevicePath& card, std::map<std::string, std::string> files)
      : efi::LoadFile{Fetch}, files_(std::move(files)) {
    (void)InstallProtocol(*static_cast<efi::LoadFile*>(this), handles.AddDevice(DevicePath(card).Append(Uri(""))));
  }

  static DevicePathNode Uri(std::string_view address) { return {efi::kUriNode, ElementBytes(address)}; }

  std::vector<std::string> asked;

 private:
  // Follows the two-step use of LoadFile: a call with no buffer or one too small stores the size
  // and returns BufferTooSmall, and a call with enough room copies the file. The address is the
  // last node of the path and is recorded before the lookup, so misses are recorded too.
  static Status EFIAPI Fetch(efi::LoadFile* self, const efi::DevicePathHeader* raw, efi::Boolean bootPolicy,
                             size_t* size, void* buffer) {
    auto& boot = *static_cast<UriBoot*>(self);
    const DevicePath path = *DevicePath::Copy(raw);
    const DevicePathNode uri = path.Nodes().back();
    const std::string address(uri.data.begin(), uri.data.end());
    boot.asked.push_back(address);
    EXPECT_TRUE(bootPolicy);
    const auto file = boot.files_.find(address);
    if (file == boot.files_.end()) return Status::NotFound;
    // Decided before the caller's capacity is overwritten with the size of the file.
    const bool fits = buffer && *size >= file->second.size();
    *size = file->second.size();
    if (!fits) return Status::BufferTooSmall;
    std::copy(file->second.begin(), file->second.end(), static_cast<char*>(buffer));
    return Status::Success;
  }

  std::map<std::string, std::string> files_;
};

TEST_F(StartOptionTest, AnOptionWithAnAddressIsFetchedByTheCardOnItsPath) {
  const auto card = [](uint8_t last) { return DevicePath().AppendNode(efi::MacAddressNode{{0x52, 0x54, 0, last}, 1}); };
  UriBoot first(firmware.handles, card(1), {{"http://server/loader.efi", "first loader"}});
  UriBoot second(firmware.handles, card(2),
                 {{"http://server/loader.efi", "second loader"}, {"http://server/empty.efi", ""}});
  // The text of the file becomes the trail entry, which tells whose file was started. The name is
  // copied into the entry, since the entry runs after this call has ended.
  firmware.images.onLoadFromMemory = [&](ByteSpan source) -> Result<fake::Images::Entry> {
    const std::string name(source.begin(), source.end());
    return [this, name](efi::LoadedImage&) {
      trail.push_back(name);
      return Status::Success;
    };
  };
  Build();
  const auto at = [&](DevicePath path, std::string_view address) { return Start(path.Append(UriBoot::Uri(address))); };

  EXPECT_EQ(at(card(2), "http://server/loader.efi"), Status::Success);
  EXPECT_EQ(at(card(2), "http://server/missing.efi"), Status::NotFound) << "the server's 404";
  // An empty file answers the first request with size 0. It is not asked for a second time and
  // counts as not found.
  EXPECT_EQ(at(card(2), "http://server/empty.efi"), Status::NotFound);
  EXPECT_EQ(at(card(3), "http://server/loader.efi"), Status::NotFound) << "no such card";
  EXPECT_EQ(at(DevicePath(), "http://server/loader.efi"), Status::Success) << "a short form, which any card fetches";
  EXPECT_THAT(trail, ElementsAre("second loader", "first loader"));
  // Each is asked for the size, then for the file.
  EXPECT_THAT(first.asked, ElementsAre("http://server/loader.efi", "http://server/loader.efi"));
  EXPECT_THAT(second.asked, ElementsAre("http://server/loader.efi", "http://server/loader.efi",
                                        "http://server/missing.efi", "http://server/empty.efi"));
}

}  // namespace
}  // namespace engine
