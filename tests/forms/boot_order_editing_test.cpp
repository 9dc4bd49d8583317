/*
 * Edits the boot and driver order in the working copy and checks what a save, a discard or a page
 * commit makes of the stored variables. Start stores numbered load options, publishes a formset
 * and boots; Put then changes one slot of the working order, while StoredOrder and ActiveOptions
 * read back the store. A disabled option shows as the marker in the working order, but the stored
 * order keeps its number behind the enabled ones. The second fixture skips Start and fills the
 * option table itself, for legacy options whose devices lie in groups within one variable.
 */
#include "engine/boot/legacy_groups.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/default_sets.h"
#include "engine/variables/legacy_order.h"
#include "engine/variables/option_storage.h"
#include "forms/values/changes.h"
#include "forms/values/listed_conditions.h"
#include "forms/values/option_lists.h"
#include "forms/values/page_actions.h"
#include "tests/forms/values_fixture.h"

namespace forms {
namespace {

using namespace engine;
using namespace ifr;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using Words = std::vector<uint16_t>;

// Takes the place of a disabled option's number in a working order, and of a disabled device's in
// a working legacy group. It is also the value of the "Disabled" entry in the lists.
constexpr uint16_t kMarker = 0xFFFF;
constexpr uint32_t kActive = LoadOption::kActive;
constexpr uint32_t kHidden = LoadOption::kHidden;

class BootOrderEditingTest : public ValuesTest {
 protected:
  // The options are numbered from 1, and stored in that order.
  void Start(std::initializer_list<uint32_t> attributes, std::u16string_view prefix = kBootOptionPrefix) {
    uint8_t number = 0;
    for (const uint32_t flags : attributes) {
      ++number;
      // The number is part of the name and of the device path, so no two options are alike. Flags
      // of 0 give an option that is stored but inactive.
      const LoadOption option{flags,
                              u"Disk " + Widen(std::to_string(number)),
                              DevicePath().AppendNode(efi::PciNode{0, number}),
                              {},
                              {0xD0}};
      firmware.variables.Put(OptionVariable(prefix, number).id(), SerializeLoadOption(option));
    }
    // The template of the order list, as the board's forms have it.
    Publish(FormSet(VarStore("BootOrder", 2, kStore, efi::kGlobalVariableGuid) +
                    Form(1, OneOf({}, Option<uint16_t>(9, 0), efi::IfrType::U16))));
    Boot();
  }

  // Acts as a restart: the options are read from the variables again before setup is entered. What
  // an earlier save stored is still there, but unsaved edits are not.
  void Boot() {
    Reboot();
    BuildBootOptionTables();
    EnterSetup();
  }

  // The position counts slots, not bytes: Put(2, 1) writes the number 1 at byte 4. Only the
  // working copy changes until something saves it.
  static Status Put(size_t position, uint16_t number, VariableIndex order = kBootOrderVariable) {
    return SetVariableAs(order, number, position * sizeof number);
  }

  static Words StoredOrder(const VariableId& order = kBootOrder) { return ReadVariableArray<uint16_t>(order); }

  // Looks at the attributes in the stored options, not at the order. The numbers come out
  // ascending, and absent ones are skipped, so the result says nothing about the boot order. It
  // covers the numbers 1 to 9.
  static Words ActiveOptions(std::u16string_view prefix = kBootOptionPrefix) {
    Words active;
    for (uint16_t number = 1; number < 10; ++number) {
      const Result<LoadOption> option = ReadLoadOption(OptionVariable(prefix, number).id());
      if (option && option->IsActive()) active.push_back(number);
    }
    return active;
  }

  // One of the functions that build options must have filled runtimeOptions first, since it is
  // dereferenced unchecked. The texts are looked up under the control's own handle.
  static std::vector<std::pair<std::string, uint64_t>> OptionsOf(const ControlRecord& control) {
    std::vector<std::pair<std::string, uint64_t>> options;
    for (const ControlOption& option : *control.runtimeOptions) {
      options.emplace_back(ToUtf8(GetHiiString(control.handle, option.text)), option.value);
    }
    return options;
  }
};

TEST_F(BootOrderEditingTest, ADisabledOptionIsSavedLastAndInactiveAndCanBeEnabledAgain) {
  Start({kActive, kActive, kActive});
  const Bytes before = firmware.variables.Get(OptionVariable(kBootOptionPrefix, 1).id());
  // The working order is now marker, 2, 3 and no longer names option 1. The save still has to
  // store that number, behind the others, or the option would be lost from the order.
  Put(0, kMarker);
  ASSERT_TRUE(SaveSetupVariables());
  EXPECT_THAT(StoredOrder(), ElementsAre(2, 3, 1));
  EXPECT_THAT(ActiveOptions(), ElementsAre(2, 3));
  EXPECT_EQ(firmware.handles.Installations(kBootOrderChangedEvent), 1u);

  // Nothing was edited since the last save. Option 1 must not become active just because its
  // number is in the stored order, and the event must not be installed a second time.
  ASSERT_TRUE(SaveSetupVariables());
  EXPECT_THAT(ActiveOptions(), ElementsAre(2, 3));
  EXPECT_EQ(firmware.handles.Installations(kBootOrderChangedEvent), 1u);

  Boot();
  EXPECT_THAT(WorkingWords(kBootOrderVariable), ElementsAre(2, 3, kMarker));
  // Choosing the number in place of the marker enables the option again. The stored bytes must
  // then equal the first ones, so disabling may not lose any part of the option.
  Put(2, 1);
  ASSERT_TRUE(SaveSetupVariables());
  EXPECT_EQ(firmware.variables.Get(OptionVariable(kBootOptionPrefix, 1).id()), before);
}

TEST_F(BootOrderEditingTest, HiddenOptionsKeepTheirNumberAndTheirState) {
  Start({kActive, kHidden, 0, kActive | kHidden});
  const Words stored = StoredOrder();
  // Option 3 alone becomes a marker. Option 2 is inactive too, but hidden, so it keeps its number,
  // and the save must not take that number as a wish to enable it.
  EXPECT_THAT(WorkingWords(kBootOrderVariable), testing::UnorderedElementsAre(1, 2, kMarker, 4));
  ASSERT_TRUE(SaveSetupVariables());
  EXPECT_EQ(StoredOrder(), stored);
  EXPECT_THAT(ActiveOptions(), ElementsAre(1, 4));
}

TEST_F(BootOrderEditingTest, ADeletedOptionGoesWithTheSaveAndComesBackWithADiscard) {
  Start({kActive, kActive, 0});
  ASSERT_EQ(DeleteBootOption(1), Status::Success);
  ASSERT_EQ(DeleteBootOption(3), Status::Success);
  // Option 3 was a marker before it was deleted. The order shrinks to one entry, with no marker
  // left behind for either deleted option.
  EXPECT_THAT(WorkingWords(kBootOrderVariable), ElementsAre(2));
  EXPECT_THAT(WorkingWords(kBootOptionCountVariable), ElementsAre(1));
  EXPECT_EQ(boxes.shown.back(), "SUCCESS: Boot Option Deleted Successfully");

  // Until a save, a deletion exists in the working copy alone, so a discard brings back both
  // options, the inactive one as a marker.
  DiscardChanges();
  EXPECT_THAT(WorkingWords(kBootOrderVariable), ElementsAre(1, 2, kMarker));
  ASSERT_TRUE(SaveSetupVariables());
  EXPECT_THAT(StoredOrder(), ElementsAre(1, 2, 3));

  DeleteBootOption(1);
  ASSERT_TRUE(SaveSetupVariables());
  Boot();
  EXPECT_THAT(StoredOrder(), ElementsAre(2, 3));
  // The option itself is gone after the restart, not just its place in the order.
  EXPECT_FALSE(FindBootOptionByNumber(1));
}

TEST_F(BootOrderEditingTest, DriverOptionsAreSavedTheSameWay) {
  Start({kActive, kActive, kActive}, kDriverOptionPrefix);
  Put(0, kMarker, kDriverOrderVariable);
  // Options 1 and 2 are now both missing from the working order, but for different reasons. The
  // save has to tell them apart: 1 is disabled and goes last, 2 is deleted and goes away.
  ASSERT_EQ(DeleteDriverOption(2), Status::Success);
  ASSERT_TRUE(SaveSetupVariables());
  EXPECT_THAT(StoredOrder(kDriverOrder), ElementsAre(3, 1));
  EXPECT_THAT(ActiveOptions(kDriverOptionPrefix), ElementsAre(3));
  // The event belongs to the boot order, so a change of the driver order must not install it.
  EXPECT_EQ(firmware.handles.Installations(kBootOrderChangedEvent), 0u);
}

TEST_F(BootOrderEditingTest, AWriteProtectedStoreKeepsTheEditsForTheNextSave) {
  Start({kActive, kActive, kActive});
  Put(0, kMarker);
  DeleteBootOption(3);
  firmware.variables.writeFilter = [](std::u16string_view) { return Status::WriteProtected; };
  EXPECT_EQ(SaveChanges(), Status::WriteProtected);
  // The failed save has lost neither edit: option 3 is still gone, and option 1 is still a marker,
  // now behind option 2.
  EXPECT_THAT(WorkingWords(kBootOrderVariable), ElementsAre(2, kMarker));

  firmware.variables.writeFilter = nullptr;
  EXPECT_EQ(SaveChanges(), Status::Success);
  EXPECT_THAT(StoredOrder(), ElementsAre(2, 1));
  EXPECT_THAT(ActiveOptions(), ElementsAre(2));
}

TEST_F(BootOrderEditingTest, ADefaultOrderFromOtherTimesDisablesNothing) {
  // Number 9 has no option here, and options 1 and 2 are missing from this default order.
  firmware.variables.Put({u"DefaultBootOrder", "45CF35F6-0D6E-4D04-856A-0370A5B16F53"_guid}, ElementBytes(Words{9, 3}));
  Start({kActive, 0, kActive});
  LoadDefaultsIntoWorkingCopy(StdDefaultVariables());
  ASSERT_TRUE(SaveSetupVariables());
  // Number 9 is dropped and 3 leads. Option 1 follows and stays active, because absence from the
  // default order does not count as disabled. Option 2 was inactive before and stays last.
  EXPECT_THAT(StoredOrder(), ElementsAre(3, 1, 2));
  EXPECT_THAT(ActiveOptions(), ElementsAre(1, 3));
}

TEST_F(BootOrderEditingTest, ASaveBeforeTheOptionsAreReadLeavesTheOrderAlone) {
  Start({kActive, kActive});
  // This restart leaves out BuildBootOptionTables, so the save knows no options. It must not take
  // that for an empty list and clear the stored order.
  Reboot();
  EnterSetup();
  ASSERT_TRUE(SaveSetupVariables());
  EXPECT_THAT(StoredOrder(), ElementsAre(1, 2));
}

TEST_F(BootOrderEditingTest, APageCommitNeverStoresAMarker) {
  Start({kActive, kActive});
  Put(0, kMarker);
  // A page commit stores the order by another call than a full save, and it too has to turn the
  // marker back into number 1.
  EXPECT_EQ(CommitPage(Page(1).index), Status::Success);
  EXPECT_THAT(StoredOrder(), ElementsAre(2, 1));

  Put(1, 1);
  // The reload drops the unsaved edit. The store holds 2, 1 with option 1 inactive, so its number
  // has to become a marker again on the way in.
  ReloadPage(Page(1).index);
  EXPECT_THAT(WorkingWords(kBootOrderVariable), ElementsAre(2, kMarker));
}

TEST_F(BootOrderEditingTest, TheListsOfferWhatIsThereWithoutUsingUpStringIds) {
  Start({kActive, kActive | kHidden, 0});
  ControlRecord entry = Control(1);
  BuildBootOptionOneOfOptions(entry);
  // The hidden option 2 is not offered. The inactive option 3 is, under its own number, since
  // choosing it is the way to enable it.
  EXPECT_THAT(OptionsOf(entry), ElementsAre(Pair("Disk 1", 1), Pair("Disk 3", 3), Pair("Disabled", kMarker)));

  // The count is taken after the first build, which may add strings. Later builds must reuse
  // those, or each redraw of a list would use up more ids.
  const size_t ids = firmware.hii.StringIds();
  Put(0, kMarker);
  BuildBootOptionOneOfOptions(entry);
  BuildDriverOptionOneOfOptions(entry);
  EXPECT_EQ(firmware.hii.StringIds(), ids);

  // The prompt gets a text that the test knows, to show that building the language list does not
  // overwrite the control's own strings.
  entry.prompt = kFormSetTitle;
  BuildLanguageOneOfOptions(entry);
  EXPECT_THAT(OptionsOf(entry), ElementsAre(Pair("English", 0), Pair(testing::_, 1), Pair(testing::_, 2)));
  EXPECT_EQ(GetHiiString(entry.handle, entry.prompt), u"Test formset");
}

TEST_F(BootOrderEditingTest, AListIsKnownByTheVariableThatItsConditionTests) {
  constexpr Guid kCounts = "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid;
  BuiltIn().listedVariables.push_back({.guid = kCounts, .kind = ListKind::BootEntries, .paths = {}});
  Load(EfiVarStore("Count", 2, 2, kCounts) + Form(2, Numeric<uint16_t>({.id = 8, .store = 2})) +
       Form(1, Numeric({}) + GrayOutIf(EqIdVal(1, 4), Numeric({.id = 2}) + SuppressIf(EqIdVal(8, kListPlaceholder),
                                                                                      Numeric({.id = 3})))));
  // Control 2 depends on question 1, whose variable is not listed, so it has no compare value.
  // Control 3 lies inside the same condition as well, but its inner one tests the listed variable.
  EXPECT_EQ(GetConditionCompareValue(Control(2)), kNoCompareValue);
  EXPECT_EQ(GetConditionCompareValue(Control(3)), kListPlaceholder);

  ControlRecord entry = Control(3);
  entry.listIndex = 5;
  const std::optional<ListedCondition> condition = FindControlConditionOp(entry);
  ASSERT_TRUE(condition);
  // The entry's own index replaces the placeholder from the condition.
  EXPECT_EQ(condition->value, 5);
  EXPECT_EQ(condition->variable, Control(8).variable);
  EXPECT_EQ(condition->listed->kind, ListKind::BootEntries);
}

// Two legacy options: 1 has the internal drives 5, 7 and 9, and 2 the USB drives 3 and 4.
class LegacyOrderEditingTest : public BootOrderEditingTest {
 protected:
  // Both groups have this type, so it cannot tell USB drives from internal ones. The paths from
  // PathOf do.
  static constexpr uint32_t kDrives = static_cast<uint32_t>(efi::BbsDeviceType::HardDrive);

  LegacyOrderEditingTest() {
    for (uint8_t index = 0; index < std::size(table); ++index) {
      table[index].handle = firmware.handles.AddDevice(PathOf(index));
    }
    // The function captures nothing and reaches the table through self. The cast holds because the
    // installed instance is the fixture's Bios, and the entries stay valid as long as the fixture
    // lives.
    bios.GetBbsInfo = [](efi::LegacyBios* self, uint16_t*, void** drives, uint16_t* count, efi::BbsTableEntry** entries)
                          EFIAPI {
                            *drives = nullptr;
                            *count = std::size(static_cast<Bios*>(self)->table);
                            *entries = static_cast<Bios*>(self)->table;
                            return Status::Success;
                          };
    (void)InstallProtocol<efi::LegacyBios>(bios);

    firmware.variables.Put(kBootOrder, ElementBytes(Words{1, 2}));
    // A high byte of 0xFF marks a disabled device in the store: 0xFF09 is device 9, which shows as
    // a marker in the working copy.
    firmware.variables.Put(kLegacyDevOrder, Groups({5, 7, 0xFF09}, {3, 4}));
    AddOption(1, 0, {{5, u"Five"}, {7, u"Seven"}, {9, u"Nine"}});
    // The second group starts at byte 12: the first one takes 4 for the type, 2 for the length and
    // 3 times 2 for its devices.
    AddOption(2, 12, {{3, u"Three"}, {4, u"Four"}});
    EnterSetup();
  }

  // Indexes 0 to 4 are USB drives, 5 to 9 SATA drives.
  static DevicePath PathOf(uint8_t index) {
    return index < 5 ? DevicePath().AppendNode(efi::UsbNode{index, 0})
                     : DevicePath().AppendNode(efi::SataNode{index, 0, 0});
  }

  // The length counts itself but not the type, so three devices give 2 + 6 = 8.
  static Bytes Groups(const Words& first, const Words& second) {
    ByteWriter order;
    for (const Words& devices : {first, second})
      order.U32(kDrives).U16(2 + 2 * devices.size()).Append(ElementBytes(devices));
    return order.Take();
  }

  // Puts the option straight into the table, with no load option variable behind it.
  static void AddOption(uint16_t number, uint16_t groupOffset, std::vector<BbsDeviceEntry> devices) {
    const LoadOption option{kActive, u"Drives", DevicePath().AppendNode(efi::BbsNode{kDrives, 0}), {}, {}};
    BootOptions().options.push_back({option, number, groupOffset, std::move(devices)});
  }

  // Counts slots from the start of the variable, so it reaches the first group: slot 1 lies at
  // byte 6 + 2 = 8.
  static Status PutDevice(size_t slot, uint16_t device) {
    return SetVariableAs(kLegacyDevOrderVariable, device, LegacyGroup::kHeaderSize + slot * sizeof device);
  }

  struct Bios : efi::LegacyBios {
    efi::BbsTableEntry table[10];
  } bios{};
  efi::BbsTableEntry (&table)[10] = bios.table;
};

TEST_F(LegacyOrderEditingTest, TheEnabledDevicesStayInFront) {
  // Each step goes on from the result of the one before. A chosen device changes places with what
  // the slot held, then markers move back: 7 into slot 2 of 7, 5, marker gives marker, 5, 7 and so
  // 5, 7, marker. Slot 3 would be byte 12, the header of the next group, so that write must have
  // no effect.
  const struct {
    size_t slot;
    uint16_t device;
    Words slots;
  } kSteps[] = {
      {0, 7, {7, 5, kMarker}}, {2, 7, {5, 7, kMarker}}, {0, kMarker, {7, kMarker, kMarker}},
      {2, 9, {7, 9, kMarker}}, {2, 5, {7, 9, 5}},       {1, kMarker, {7, 5, kMarker}},
      {3, 9, {7, 5, kMarker}},  // Beyond the group.
  };
  CurrentBbsGroupOption() = 1;
  for (const auto& step : kSteps) {
    PutDevice(step.slot, step.device);
    EXPECT_EQ(ToBytes(WorkingVariables()[kLegacyDevOrderVariable]), Groups(step.slots, {3, 4}));
  }
}

TEST_F(LegacyOrderEditingTest, TheGroupsAreSavedInBootOrderWithTheirDisabledDevices) {
  CurrentBbsGroupOption() = 1;
  PutDevice(0, kMarker);
  // Option 2 now boots first, so its group has to be stored first too.
  Put(0, 2);
  ASSERT_TRUE(SaveSetupVariables());
  EXPECT_EQ(firmware.variables.Get(kLegacyDevOrder), Groups({3, 4}, {7, 0xFF05, 0xFF09}));
  // The paths of the disabled devices follow each other in the order of their numbers in the
  // group.
  EXPECT_EQ(firmware.variables.Get(kDisabledDevs),
            ByteWriter().Append(PathOf(5).bytes()).Append(PathOf(9).bytes()).Take());

  // The offset of 2 means the second slot within a group. After the build it has to be a place in
  // the whole variable, where the group now starts at byte 10: 10 + 6 + 2 = 18.
  ControlRecord secondSlot{.handle = OwnHiiHandle(), .varOffset = 2};
  BuildBbsDeviceOneOfOptions(secondSlot);
  EXPECT_THAT(OptionsOf(secondSlot),
              ElementsAre(Pair("Five", 5), Pair("Seven", 7), Pair("Nine", 9), Pair("Disabled", kMarker)));
  SetVariableAs<uint16_t>(kLegacyDevOrderVariable, 5, secondSlot.varOffset);
  EXPECT_EQ(ToBytes(WorkingVariables()[kLegacyDevOrderVariable]), Groups({3, 4}, {7, 5, kMarker}));
}

TEST_F(LegacyOrderEditingTest, ALegacyOptionCannotBeDeleted) {
  // The refusal comes without a message box, and the working order stays as it was.
  EXPECT_EQ(DeleteBootOption(1), Status::Unsupported);
  EXPECT_THAT(WorkingWords(kBootOrderVariable), ElementsAre(1, 2));
  EXPECT_THAT(boxes.shown, IsEmpty());
}

TEST_F(LegacyOrderEditingTest, UsbAndInternalDrivesEachTakeTheirOwnDefaultGroup) {
  // The default has the USB group first, but each group goes where its own kind of drive is now.
  // The order inside a group is the default's, which also enables device 9.
  EXPECT_EQ(*MapDefaultLegacyDevOrder(Groups({4, 3}, {9, 7, 5})), Groups({9, 7, 5}, {4, 3}));
  // Devices 6 and 8 are SATA drives, so nothing fits the USB option and the present order is kept
  // whole, with 9 still disabled.
  EXPECT_EQ(*MapDefaultLegacyDevOrder(Groups({6, 8}, {9, 7, 5})), Groups({5, 7, 0xFF09}, {3, 4})) << "no USB group";
  // A USB group with one device cannot stand for an option with two, so there is no result.
  EXPECT_FALSE(MapDefaultLegacyDevOrder(Groups({4}, {9, 7, 5})));
}

}  // namespace
}  // namespace forms
