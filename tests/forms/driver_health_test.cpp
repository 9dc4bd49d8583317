/*
 * Plays a driver that reports its health and checks the texts listed for it and what choosing an
 * entry does. The fixture itself answers the health and name protocols from fields that the tests
 * set, and it records the repairs it is asked for. Activate sets a status, rebuilds the list and
 * runs the action to its end, so the keys that answer its screens have to be queued beforehand.
 */
#include "forms/health/driver_health.h"

#include <map>

#include "engine/strings/hii_strings.h"
#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "tests/forms/console_fixture.h"
#include "uefi/protocol.h"
#include "uefi/protocols/component_name.h"
#include "uefi/protocols/driver_health.h"
#include "uefi/text.h"

namespace forms {
namespace {

using efi::HealthStatus;
using fake::kEnter;
using testing::ElementsAre;
using testing::IsEmpty;

// A driver with one controller, which has one child.
class DriverHealthTest : public ConsoleTest, public fake::Single<DriverHealthTest> {
 protected:
  // Both protocols go on the same handle, which the first installation creates, because the name
  // has to be found on the driver that reports the health.
  DriverHealthTest() {
    driver = *InstallProtocol(health_);
    EXPECT_TRUE(InstallProtocol(names_, driver));
  }

  // Index 0 is the controller itself, whose status is kept under the null key. The child follows
  // at index 1.
  void Activate(HealthStatus status) {
    statuses[nullptr] = status;
    RefreshDriverHealthControllerList(0);
    RunDriverHealthAction(entry, 0);
  }

  efi::Handle driver;
  efi::Handle controller = firmware.handles.AddDevice(DevicePath());
  efi::Handle child = firmware.handles.AddDevice(DevicePath());
  // A null key stands for the controller without a child, as in the protocol's own calls.
  std::map<efi::Handle, HealthStatus> statuses{{nullptr, HealthStatus::Healthy}, {child, HealthStatus::Failed}};
  HealthStatus afterRepair = HealthStatus::Healthy;
  std::vector<efi::HealthMessage> messages;
  efi::HiiHandle form = nullptr;
  std::vector<efi::Handle> repaired;
  ControlRecord entry{.page = 3};

 private:
  Status GetHealthStatus(efi::Handle asked, efi::Handle askedChild, HealthStatus* status, efi::HealthMessage** list,
                         efi::HiiHandle* formOut) {
    // A null controller asks about the driver as a whole and gets the status under the same key.
    // Other devices are refused, which keeps them out of the list.
    if ((asked && asked != controller) || !statuses.contains(askedChild)) return Status::Unsupported;
    *status = statuses[askedChild];
    if (formOut) *formOut = form;
    if (list) {
      // The list has no count, so an empty message marks its end. The copy comes from the pool and
      // is released to the caller, who has to free it.
      std::vector<efi::HealthMessage> ended = messages;
      ended.push_back({});
      *list = reinterpret_cast<efi::HealthMessage*>(CopyToPool(ElementBytes(ended)).release());
    }
    return Status::Success;
  }
  Status Repair(efi::Handle, efi::Handle repairedChild, efi::DriverHealth::RepairProgress) {
    repaired.push_back(repairedChild);
    // The next status query sees the outcome of the repair, which lets a test choose what the
    // action finds afterwards.
    statuses[repairedChild] = afterRepair;
    return Status::Success;
  }
  Status DriverName(const char* language, const char16_t** name) {
    *name = u"Array";
    return std::string_view(language) == "en-US" ? Status::Success : Status::Unsupported;
  }
  Status ControllerName(efi::Handle, efi::Handle namedChild, const char* language, const char16_t** name) {
    // The child has no name, so its list entry is made up from the words Controller and Child
    // instead.
    return namedChild ? Status::Unsupported : DriverName(language, name);
  }

  efi::DriverHealth health_{fake::Service<&DriverHealthTest::GetHealthStatus>::Member,
                            fake::Service<&DriverHealthTest::Repair>::Member};
  efi::ComponentName names_{fake::Service<&DriverHealthTest::DriverName>::Member,
                            fake::Service<&DriverHealthTest::ControllerName>::Member, "en-US;fr-FR"};
};

TEST_F(DriverHealthTest, ListsDriversAndControllers) {
  // 99 stands for a variable that can't be read, which would otherwise look like an empty list.
  const auto count = [] { return engine::GetVariableAs<uint16_t>(engine::kHealthControllerCountVariable).ValueOr(99); };
  EXPECT_EQ(GetDriverHealthDriverText(0), u"Array     Healthy");
  RefreshDriverHealthControllerList(0);
  EXPECT_EQ(count(), 2);
  // The list isn't refreshed after this change, so the text has to ask for the status anew.
  statuses[nullptr] = HealthStatus::RebootRequired;
  EXPECT_EQ(GetDriverHealthControllerText(0), u"Array     Reboot Required");
  EXPECT_THAT(Narrow(*GetDriverHealthControllerText(1)),
              testing::MatchesRegex("Controller \\w+ Child \\w+     Failed"));
  // An unknown status leaves the name alone, without padding behind it.
  statuses[nullptr] = HealthStatus{77};
  EXPECT_EQ(GetDriverHealthControllerText(0), u"Array");

  EXPECT_EQ(GetDriverHealthDriverText(1), std::nullopt);
  RefreshDriverHealthControllerList(1);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(GetDriverHealthControllerText(0), std::nullopt);
  // The list is empty and no key is queued, so the action has to return without asking anything.
  RunDriverHealthAction(entry, 0);
}

TEST_F(DriverHealthTest, RepairsShowsFifteenMessagesAndLeadsToTheForm) {
  for (int i = 1; i <= 20; ++i)
    messages.push_back({engine::OwnHiiHandle(), AddString(Widen("Note " + std::to_string(i))), 0});
  // The second message has no text. It isn't shown but still counts towards the fifteen, which is
  // why the last one visible is Note 15 and not Note 16.
  messages[1].text = engine::kNoString;
  afterRepair = HealthStatus::ConfigurationRequired;
  // Lends an existing page to the form by giving both the same handle. The page starts out
  // unlisted and must end up listed, with the page of the entry as its parent.
  PageRecord& page = Tables().pages.back();
  page.handle = form = engine::OwnHiiHandle();
  page.unlisted = true;

  // This check is queued ahead of Enter, so it runs while the messages are still on the screen.
  keys.Then(
      [&] { EXPECT_TRUE(Shows(u"Driver Health") && Shows(u"Note 15") && !Shows(u"Note 16") && !Shows(u"Note 2")); });
  keys.Type({kEnter});
  Activate(HealthStatus::RepairRequired);
  EXPECT_THAT(repaired, ElementsAre(nullptr));
  EXPECT_EQ(entry.destinationPage, page.index);
  EXPECT_TRUE(page.parent == entry.page && !page.unlisted);
}

TEST_F(DriverHealthTest, AFormWithoutAPageLeadsNowhere) {
  // No page has this handle, so the search for the form's page finds nothing.
  form = reinterpret_cast<efi::HiiHandle>(0x999);
  Activate(HealthStatus::ConfigurationRequired);
  EXPECT_EQ(entry.destinationPage, kNoPage);
}

TEST_F(DriverHealthTest, ReconnectsOnlyWhenTheUserAgrees) {
  // Escape answers the first question and Enter the second, so only the second run may disconnect
  // and connect the controller.
  keys.Type({kEscape, kEnter});
  Activate(HealthStatus::ReconnectRequired);
  EXPECT_THAT(firmware.handles.disconnected, IsEmpty());
  Activate(HealthStatus::ReconnectRequired);
  EXPECT_THAT(firmware.handles.disconnected, ElementsAre(controller));
  EXPECT_THAT(firmware.handles.connected, ElementsAre(controller));
}

TEST_F(DriverHealthTest, RepairsTheRestBeforeAReboot) {
  statuses[child] = HealthStatus::RepairRequired;
  // Right and Enter pick the other choice in the first run, which must not reset. The last Enter
  // accepts the reboot in the second run. Over both runs the child is repaired once.
  keys.Type({efi::ScanCode::Right, kEnter, kEnter});
  Activate(HealthStatus::RebootRequired);
  EXPECT_THAT(firmware.resets, IsEmpty());
  Activate(HealthStatus::RebootRequired);
  EXPECT_THAT(repaired, ElementsAre(child));
  EXPECT_THAT(firmware.resets, ElementsAre(efi::ResetType::Cold));
}

}  // namespace
}  // namespace forms
