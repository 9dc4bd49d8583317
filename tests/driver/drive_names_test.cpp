// Boot options on a partition are named after the connector and the model of their drive when setup is entered.
#include "pages/board/drive_names.h"

#include <deque>

#include "engine/boot/boot_options.h"
#include "engine/hooks/hooks.h"
#include "tests/driver/driver_fixture.h"
#include "uefi/platform/memory_controller.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/component_name.h"
#include "uefi/protocols/file_system.h"
#include "uefi/protocols/pci_io.h"

namespace pages {
namespace {

using efi::AddressSpace;

constexpr uint32_t kPciRootId = 0x0A0341D0;
constexpr uint16_t kNoMultiplier = 0xFFFF;
// Identifiers as PCI configuration space gives them at offset 0: the device in the upper half, the
// vendor in the lower.
constexpr uint32_t kChipsetId = 0x43B81022;
constexpr uint32_t kProcessorId = 0x79011022;
constexpr uint32_t kOtherId = 0x29228086;
constexpr uint8_t kSlotElsewhere = 0x80;
constexpr std::u16string_view kModel = u"Virtual Disk 1";

// The defaults describe a drive at port 0 of the processor's controller, device 0x11 function 0,
// so a case lists just what differs.
struct Drive {
  uint8_t device = 0x11;
  uint8_t function = 0;
  uint32_t id = kOtherId;
  efi::NodeKind link = efi::SataNode::kKind;
  uint32_t port = 0;
  uint32_t multiplier = kNoMultiplier;
  bool diskInfo = true;
  std::u16string_view model = kModel;
  bool namedAsChild = true;  // Else its driver names the disk itself.
};

// The protocol callbacks are plain function pointers, so they reach the running test through
// current, which Single provides.
class DriveNamesTest : public DriverTest, public fake::Single<DriveNamesTest> {
 protected:
  DriveNamesTest() {
    // A null child asks about the controller itself. The returned text belongs to models_, so its
    // entry must outlive the caller's use. A disk without an entry yields Unsupported, which is
    // how a drive without a model is played.
    names_.GetControllerName = [](efi::ComponentName*, efi::Handle controller, efi::Handle child, const char*,
                                  const char16_t** name) EFIAPI {
      const auto named = current->models_.find(child ? child : controller);
      if (named == current->models_.end()) return Status::Unsupported;
      *name = named->second.c_str();
      return Status::Success;
    };
    namingDriver_ = *InstallProtocol(names_);
  }

  // A disk with a FAT partition, on a controller of a bus of its own, and the option that boots from the partition.
  void AddDrive(uint16_t option, const Drive& drive) {
    // The option number doubles as the bus number, which gives each drive a controller of its own
    // and keeps their PCI registers apart.
    const auto bus = static_cast<uint8_t>(option);
    const DevicePath controllerPath =
        DevicePath().AppendNode(efi::AcpiNode{kPciRootId, bus}).AppendNode(efi::PciNode{drive.function, drive.device});
    // Protocols are installed by address. A deque keeps its elements in place as it grows at the
    // end, where a vector could move them and leave the handles with dangling pointers.
    Controller& controller = controllers_.emplace_back();
    controller.bus = bus;
    controller.GetLocation = [](efi::PciIo* self, size_t* segment, size_t* bus, size_t* device, size_t* function)
                                 EFIAPI {
                                   *segment = *device = *function = 0;
                                   *bus = static_cast<Controller*>(self)->bus;
                                   return Status::Success;
                                 };
    const efi::Handle controllerHandle = firmware.handles.AddDevice(controllerPath);
    (void)InstallProtocol(static_cast<efi::PciIo&>(controller), controllerHandle);
    firmware.registers.Preset(AddressSpace::PciConfiguration,
                              PciAddress{bus, drive.device, drive.function, 0}.Encoded(), drive.id);

    const uint16_t port = static_cast<uint16_t>(drive.port);
    DevicePath diskPath = controllerPath;
    if (drive.link == efi::AtapiNode::kKind) {
      diskPath.AppendNode(efi::AtapiNode{static_cast<uint8_t>(drive.port), static_cast<uint8_t>(drive.multiplier)});
    } else if (drive.link == efi::kNvmeNode) {
      // Twelve bytes are the body of an NVMe node: four for the namespace number and eight for its
      // identifier.
      diskPath.Append(DevicePathNode{efi::kNvmeNode, Bytes(12)});
    } else {
      diskPath.AppendNode(efi::SataNode{port, static_cast<uint16_t>(drive.multiplier), 0});
    }
    const efi::Handle disk = firmware.handles.AddDevice(diskPath);
    (void)InstallProtocol(blockIo_.emplace_back(efi::BlockIo{0, &diskMedia_, {}, {}, {}, {}}), disk);
    if (drive.diskInfo) {
      // WhichIde passes out port and multiplier as channel and device. Without this protocol the
      // connector cannot be told, and the name falls back on the model alone.
      DiskInfo& info = diskInfo_.emplace_back();
      info.port = drive.port;
      info.multiplier = drive.multiplier;
      info.WhichIde = [](efi::DiskInfo* self, uint32_t* channel, uint32_t* device) EFIAPI {
        *channel = static_cast<DiskInfo*>(self)->port;
        *device = static_cast<DiskInfo*>(self)->multiplier;
        return Status::Success;
      };
      (void)InstallProtocol(static_cast<efi::DiskInfo&>(info), disk);
    }
    if (!drive.model.empty()) models_[disk] = drive.model;
    void* opened = nullptr;
    if (drive.namedAsChild) {
      // A bus driver opens its controller on behalf of the child, which ties the naming driver to
      // the disk. The other branch ties it to the disk directly, by opening the disk's own
      // protocol.
      BootServices().OpenProtocol(controllerHandle, &efi::PciIo::kGuid, &opened, namingDriver_, disk,
                                  efi::kOpenByChildController);
    } else {
      BootServices().OpenProtocol(disk, &efi::BlockIo::kGuid, &opened, namingDriver_, disk, efi::kOpenByDriver);
    }

    efi::HardDriveNode partitionNode{};
    partitionNode.partitionNumber = 1;
    // The signature differs from option to option, 0x5EED0001 for option 1. The stored path begins
    // at the partition node, so the signature is what leads back to the right disk.
    partitionNode.signature.data1 = 0x5EED0000 + option;
    partitionNode.signatureType = efi::HardDriveNode::SignatureType::Mbr;
    const efi::Handle partition = firmware.handles.AddDevice(DevicePath(diskPath).AppendNode(partitionNode));
    (void)InstallProtocol(blockIo_.emplace_back(efi::BlockIo{0, &partitionMedia_, {}, {}, {}, {}}), partition);
    (void)InstallProtocol(efi::SimpleFileSystem::kGuid, &fileSystem_, partition);
    partitions_[option] = partition;
    StoreOption(option, {LoadOption::kActive,
                         u"Windows Boot Manager",
                         DevicePath().AppendNode(partitionNode).AppendFilePath(u"\\EFI\\Boot\\bootx64.efi"),
                         {},
                         {}});
  }

  // Drives have to be added before this call. The tables are built from the stored options, and
  // the password hook then renames the entries of those tables.
  void EnterSetup() {
    StartDriverWithoutSetupScreens();
    engine::BuildBootOptionTables();
    engine::RunHook(engine::Hook::SetupPassword);
  }

  void RemoveFileSystem(uint16_t option) {
    ASSERT_EQ(
        BootServices().UninstallProtocolInterface(partitions_.at(option), &efi::SimpleFileSystem::kGuid, &fileSystem_),
        Status::Success);
  }

  static std::u16string NameOf(uint16_t option) { return engine::FindBootOptionByNumber(option)->description; }
  static std::u16string Named(std::u16string_view connector) {
    return u"Windows Boot Manager (" + std::u16string(connector) + u")";
  }

 private:
  struct Controller : efi::PciIo {
    size_t bus = 0;
  };
  struct DiskInfo : efi::DiskInfo {
    uint32_t port = 0;
    uint32_t multiplier = 0;
  };

  std::map<uint16_t, efi::Handle> partitions_;
  efi::ComponentName names_{};
  efi::Handle namingDriver_ = nullptr;
  std::map<efi::Handle, std::u16string> models_;
  std::deque<Controller> controllers_;
  std::deque<DiskInfo> diskInfo_;
  std::deque<efi::BlockIo> blockIo_;
  efi::BlockIoMedia diskMedia_{0, false, true, false, false, false, 512, 0, 0xFFFFF};
  efi::BlockIoMedia partitionMedia_{0, false, true, true, false, false, 512, 0, 0xFFFF};
  // Its address serves as the interface pointer, and removal has to pass the same address as
  // installation.
  int fileSystem_ = 0;
};

TEST_F(DriveNamesTest, TheDriveIsNamedByItsConnectorAndModel) {
  // The device and function of the controller select a port map, and on device 0 functions 0 and 1
  // the identifier has to fit as well. Chipset port 2 gives SATA6G_5, port 6 the M.2 slot, and
  // port 8 lies past the map, so just the model remains. Device 0x11 is accepted with a foreign
  // identifier.
  const struct {
    const char* what;
    Drive drive;
    std::u16string name;
  } kCases[] = {
      {"chipset port 2", {.device = 0, .function = 1, .id = kChipsetId, .port = 2}, Named(u"SATA6G_5: Virtual Disk 1")},
      {"chipset port 4", {.device = 0, .function = 1, .id = kChipsetId, .port = 4}, Named(u"SATA6G_3: Virtual Disk 1")},
      {"chipset port 6", {.device = 0, .function = 1, .id = kChipsetId, .port = 6}, Named(u"M.2: Virtual Disk 1")},
      {"chipset port past the map", {.device = 0, .function = 1, .id = kChipsetId, .port = 8}, Named(kModel)},
      {"other controller at the chipset's place", {.device = 0, .function = 1, .port = 2}, Named(kModel)},
      {"processor port 0, any id", {.port = 0}, Named(u"SATA6G_5: Virtual Disk 1")},
      {"processor port wired to the slot", {.port = 1}, Named(u"M.2: Virtual Disk 1")},
      {"processor port past the map", {.port = 9}, Named(kModel)},
      {"processor by its id",
       {.device = 0, .function = 2, .id = kProcessorId, .port = 4},
       Named(u"SATA6G_1: Virtual Disk 1")},
      {"slot port of the third place",
       {.device = 0, .function = 0, .id = kProcessorId, .port = 1},
       Named(u"M.2: Virtual Disk 1")},
      {"unknown id at the third place", {.device = 0, .function = 0, .port = 1}, Named(kModel)},
      {"NVMe", {.link = efi::kNvmeNode}, Named(kModel)},
      {"IDE mode, secondary master",
       {.link = efi::AtapiNode::kKind, .port = 1, .multiplier = 0},
       Named(u"SATA6G_2: Virtual Disk 1")},
      {"IDE mode past the table",
       {.function = 5, .link = efi::AtapiNode::kKind, .port = 1, .multiplier = 1},
       Named(kModel)},
      {"no disk information", {.diskInfo = false}, Named(kModel)},
      {"disk named by itself, with blanks",
       {.model = u"Virtual Disk 1   ", .namedAsChild = false},
       Named(u"SATA6G_5: Virtual Disk 1")},
      {"no model, no connector", {.link = efi::kNvmeNode, .model = u""}, u"Windows Boot Manager"},
  };
  // The index in the table is also the option number, and all the drives are present in the same
  // run.
  for (uint16_t option = 0; option < std::size(kCases); ++option) AddDrive(option, kCases[option].drive);
  EnterSetup();
  for (uint16_t option = 0; option < std::size(kCases); ++option) {
    EXPECT_EQ(NameOf(option), kCases[option].name) << kCases[option].what;
  }

  // Either strap pin keeps the slot from the controller, and the port has its connector again.
  constexpr uint16_t kSlotCase = 6;
  // Case 6 is the processor port wired to the slot, and the number has to be adjusted if rows are
  // inserted before it. Each strap is set alone and put back to 0, which shows that either is
  // enough. The new connector replaces M.2 in the name instead of being added to it.
  for (const efi::PhysicalAddress strap : {efi::kM2StrapNear, efi::kM2StrapShared}) {
    firmware.registers.Preset(AddressSpace::Memory, strap, kSlotElsewhere);
    RenameBootOptionsByDrive();
    EXPECT_EQ(NameOf(kSlotCase), Named(u"SATA6G_6: Virtual Disk 1")) << kCases[kSlotCase].what;
    firmware.registers.Preset(AddressSpace::Memory, strap, 0);
  }
}

TEST_F(DriveNamesTest, ASecondEntryKeepsTheNameAndTheStoredOptionIsUntouched) {
  AddDrive(1, {});
  // The bytes are taken before setup is entered, to show that the renaming stays in the tables in
  // memory.
  const Bytes stored = firmware.variables.Get(OptionVariable(kBootOptionPrefix, 1).id());
  EnterSetup();
  // Running the hook again must not append the connector and model a second time.
  engine::RunHook(engine::Hook::SetupPassword);
  EXPECT_EQ(NameOf(1), Named(u"SATA6G_5: Virtual Disk 1"));
  EXPECT_EQ(firmware.variables.Get(OptionVariable(kBootOptionPrefix, 1).id()), stored);
}

TEST_F(DriveNamesTest, AGonePartitionOrFileSystemIsReported) {
  AddDrive(1, {});
  AddDrive(2, {});
  RemoveFileSystem(2);
  // A zeroed partition node matches none of the partitions, so option 3 has no drive at all, while
  // option 2 still has its partition but no file system. Option 1 shows that an intact drive
  // beside them keeps its normal name.
  StoreOption(3, {LoadOption::kActive, u"Vanished", DevicePath().AppendNode(efi::HardDriveNode{}), {}, {}});
  EnterSetup();
  EXPECT_EQ(NameOf(1), Named(u"SATA6G_5: Virtual Disk 1"));
  EXPECT_EQ(NameOf(2), u"Windows Boot Manager (Drive not present)");
  EXPECT_EQ(NameOf(3), u"Vanished (Drive not present)");
}

}  // namespace
}  // namespace pages
