// Setup's side of drive security, against the virtual board's drives.
#include "forms/security/drive_passwords.h"

#include <list>

#include "board/drive_security/secured_drives.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/variables.h"
#include "forms/security/drive_unlock.h"
#include "tests/forms/console_fixture.h"
#include "uefi/platform/drive_variable.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"

namespace forms {
namespace {

using efi::DriveSecurityVariable;

const ControlRecord kUser{.variable = engine::kDriveSecurityVariable, .varOffset = 16};
const ControlRecord kMaster{.variable = engine::kDriveSecurityVariable, .varOffset = 80};

class Disk : public efi::DiskInfo {
 public:
  explicit Disk(uint8_t port) : efi::DiskInfo{kAhciInterface}, port_(port) {
    Identify = fake::Service<&Disk::Describe>::Own;
    WhichIde = fake::Service<&Disk::TellPort>::Own;
    blocks_.ReadBlocks = [](efi::BlockIo*, uint32_t, uint64_t, size_t, void*) EFIAPI { return Status::Success; };
    handle =
        fake::Handles::current->AddDevice(DevicePath().AppendNode(efi::PciNode{2, 31}).AppendNode(efi::SataNode{port}));
    EXPECT_TRUE(InstallProtocol(blocks_, handle) && InstallProtocol<efi::DiskInfo>(*this, handle));
  }

  bool Readable() { return Succeeded(blocks_.ReadBlocks(&blocks_, 0, 0, 0, nullptr)); }
  efi::DriveSecurity& Security() { return *ProtocolOn<efi::DriveSecurity>(handle); }

  efi::Handle handle;
  bool tellsPort = true;

 private:
  Status Describe(void* data, uint32_t*) {
    auto* bytes = static_cast<uint8_t*>(data);
    bytes[21] = '0' + port_;
    std::memcpy(bytes + 54, "BA C  ", 6);
    return Status::Success;
  }
  Status TellPort(uint32_t* port, uint32_t*) {
    *port = port_;
    return tellsPort ? Status::Success : Status::Unsupported;
  }

  uint8_t port_;
  efi::BlockIoMedia media_{};
  efi::BlockIo blocks_{.media = &media_};
};

class DrivePasswordTest : public ConsoleTest {
 protected:
  DrivePasswordTest() { board::SecureDrivesAsTheyArrive(); }

  // Ends with the prompt for the drive, if it is locked.
  Disk& PowerOn() {
    Disk& disk = disks.emplace_back(3);
    RegisterDriveSecurityNotify();
    UpdateDriveSecurityVariable(0);
    return disk;
  }

  void SetPasswordsAndSwitchOff(std::u16string_view user, std::u16string_view master = {}) {
    PowerOn();
    if (!master.empty()) ASSERT_EQ(SetDrivePasswordFromControl(kMaster, master), Status::Success);
    ASSERT_EQ(SetDrivePasswordFromControl(kUser, user), Status::Success);
    SwitchOff();
  }

  void SwitchOff() {
    firmware.PowerCycle();
    StartEngine();
    board::SecureDrivesAsTheyArrive();
  }

  static DriveSecurityVariable Page() {
    RefreshDriveSecurityVariable();
    return *engine::GetVariableAs<DriveSecurityVariable>(engine::kDriveSecurityVariable);
  }

  std::list<Disk> disks;
};

TEST_F(DrivePasswordTest, DrivesAreCountedAndNamed) {
  disks.emplace_back(3);
  disks.emplace_back(4).tellsPort = false;
  efi::DriveSecurity& ofAnotherBus = disks.emplace_back(5).Security();
  const efi::DriveName nameOfItsOwn{"eng", u"Other Bus Disk  "};
  ofAnotherBus.bus = efi::DriveBus{9};
  ofAnotherBus.device = &nameOfItsOwn;
  RegisterDriveSecurityNotify();
  const auto name = [](size_t index) {
    return engine::GetHiiString(engine::OwnHiiHandle(), UpdateDriveSecurityVariable(index));
  };
  EXPECT_EQ(name(0), u"P3:ABC");
  EXPECT_EQ(name(1), u"HDD1:ABC");
  EXPECT_EQ(name(2), u"HDD2:Other Bus Disk");
  EXPECT_EQ(UpdateDriveSecurityVariable(3), 0);
  EXPECT_EQ(Page().count, 3);
  EXPECT_EQ(HandlesWith(efi::kDriveUnlockHandled), HandlesWith(efi::kDriveUnlockRequest));
  EXPECT_TRUE(IsInstalled(efi::kDriveUnlockFinished));
  EXPECT_FALSE(engine::Changes().settingsChanged);
}

TEST_F(DrivePasswordTest, ThePageKeepsItsDriveWhileTheListIsNamedAndLookedUp) {
  disks.emplace_back(3);
  disks.emplace_back(4);
  RegisterDriveSecurityNotify();
  UpdateDriveSecurityVariable(0);
  ASSERT_EQ(SetDrivePasswordFromControl(kUser, u"user"), Status::Success);

  const DriveSecurityRecord* first = GetDriveRecord(0);
  for (size_t index = 0; index < 2; ++index) EXPECT_NE(GetDriveDisplayName(index), 0) << index;
  EXPECT_EQ(GetDriveRecord(0), first) << "the table is not built again while the drives stay";
  EXPECT_TRUE(Page().enabled) << "the page still shows the first drive, which has the password";

  disks.emplace_back(5);
  ASSERT_NE(GetDriveRecord(2), nullptr) << "a drive that arrives is listed";
  EXPECT_EQ(engine::GetHiiString(engine::OwnHiiHandle(), GetDriveDisplayName(2)), u"P5:ABC");
  EXPECT_TRUE(Page().enabled);
}

// From the hand-over on the variable cannot be written: the page shows the drive picked and says that its state
// could not be stored, and says nothing where the stored state is the drive's anyway.
TEST_F(DrivePasswordTest, ADriveStateThatCannotBeStoredIsReportedAndTheDriveStillShown) {
  disks.emplace_back(3);
  disks.emplace_back(4);
  RegisterDriveSecurityNotify();
  UpdateDriveSecurityVariable(0);
  ASSERT_EQ(SetDrivePasswordFromControl(kUser, u"user"), Status::Success);
  UpdateDriveSecurityVariable(0);
  const Bytes stored = firmware.variables.Get(kVariableOf<DriveSecurityVariable>);
  firmware.variables.writeFilter = [](std::u16string_view name) {
    return name == DriveSecurityVariable::kName ? Status::WriteProtected : Status::Success;
  };
  const auto working = [] { return *engine::GetVariableAs<DriveSecurityVariable>(engine::kDriveSecurityVariable); };

  keys.Then([&] { EXPECT_TRUE(Shows(u"(EFI_WRITE_PROTECTED)")); });
  keys.Type(u"\r");
  UpdateDriveSecurityVariable(1);
  EXPECT_TRUE(firmware.Logged("save failed"));
  EXPECT_FALSE(working().enabled) << "the page shows the second drive, which has no password";
  EXPECT_EQ(firmware.variables.Get(kVariableOf<DriveSecurityVariable>), stored);

  firmware.log.clear();
  UpdateDriveSecurityVariable(0);
  EXPECT_FALSE(firmware.Logged("save failed"));
  EXPECT_TRUE(working().enabled);
}

TEST_F(DrivePasswordTest, ALockedDriveIsAskedForUnlockedAndConnected) {
  SetPasswordsAndSwitchOff(u"Secret");
  keys.Then([&] { EXPECT_TRUE(Shows(u"P3:ABC") && Shows(u"Enter User password:") && !disks.back().Readable()); });
  keys.Type(u"no\r\rsECRET\r");
  Disk& disk = PowerOn();
  EXPECT_TRUE(disk.Readable());
  EXPECT_THAT(firmware.handles.connected, testing::Contains(disk.handle));
  EXPECT_FALSE(Shows(u"P3:ABC"));
  EXPECT_TRUE(Page().enabled && !Page().locked && !Page().showMasterPassword);

  // Clearing takes the password that unlocked the drive.
  EXPECT_EQ(SetDrivePasswordFromControl(kUser, u""), Status::Success);
  SwitchOff();
  EXPECT_TRUE(PowerOn().Readable());
  EXPECT_FALSE(IsDrivePasswordSet(kUser));
}

TEST_F(DrivePasswordTest, AChangedPasswordReplacesTheOld) {
  SetPasswordsAndSwitchOff(u"old");
  keys.Type(u"old\r");
  PowerOn();
  EXPECT_EQ(CheckDrivePasswordEntry(kUser, u"new"), Status::Unsupported);
  EXPECT_EQ(CheckDrivePasswordEntry(kUser, u"old"), Status::Success);
  EXPECT_EQ(SetDrivePasswordFromControl(kUser, u"new"), Status::Success);
  SwitchOff();
  keys.Type(u"old\r\rnew\r");
  EXPECT_TRUE(PowerOn().Readable());
  EXPECT_TRUE(firmware.Logged("Invalid Password"));
}

TEST_F(DrivePasswordTest, EscLeavesItLockedForTheMasterPasswordInSetup) {
  SetPasswordsAndSwitchOff(u"user", u"master");
  keys.Type({kEscape});
  keys.Then([&] { EXPECT_TRUE(Shows(u"Invalid Password. HDD is Locked")); });
  keys.Type(u"\r");
  Disk& disk = PowerOn();
  disks.emplace_back(4);  // Another arrival does not ask again.
  EXPECT_FALSE(disk.Readable());
  EXPECT_TRUE(Page().locked && Page().showMasterPassword);
  EXPECT_EQ(SetDrivePasswordFromControl(kUser, u"mine"), Status::AccessDenied);
  EXPECT_EQ(CheckDrivePasswordEntry(kMaster, u"user"), Status::Unsupported);
  EXPECT_EQ(CheckDrivePasswordEntry(kMaster, u"master"), Status::Success);
  EXPECT_TRUE(disk.Readable() && Page().showMasterPassword);
}

TEST_F(DrivePasswordTest, ExhaustedAttemptsAskForAPowerCycle) {
  SetPasswordsAndSwitchOff(u"user");
  efi::DriveSecurity& drive = disks.emplace_back(3).Security();
  const efi::DrivePassword wrong{'X'};
  for (int i = 0; i < 4; ++i) drive.Unlock(&drive, efi::DrivePasswordKind::User, &wrong);
  keys.Type(u"no\r\r");
  keys.Then([&] { EXPECT_TRUE(Shows(u"│ Power-off the system and then power it on to unlock the drive │")); });
  keys.Type(u"\r");
  RegisterDriveSecurityNotify();
  EXPECT_EQ(CheckDrivePasswordEntry(kUser, u"user"), Status::Unsupported);
  EXPECT_FALSE(disks.back().Readable());
}

TEST_F(DrivePasswordTest, AfterTheFreezeNothingChangesAndNothingIsAsked) {
  SetPasswordsAndSwitchOff(u"user");
  disks.emplace_back(1);
  RegisterDriveSecurityNotify();
  FreezeDriveSecurity();
  EXPECT_EQ(SetDrivePasswordFromControl(kUser, u"late"), Status::AccessDenied);
  EXPECT_FALSE(disks.emplace_back(3).Readable());
  EXPECT_TRUE(Page().frozen && Page().count == 2);
  EXPECT_FALSE(firmware.Logged("password asked"));
}

}  // namespace
}  // namespace forms
