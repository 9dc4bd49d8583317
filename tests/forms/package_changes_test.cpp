/*
 * Publishes, updates and removes form packages after the form tables have been parsed, and checks
 * how tables, working values and page views follow. A package notification just queues the change;
 * ApplyPendingPackageNotifications carries it out, and Apply() returns the view calls that this
 * made, in order. The recurring rule is that things keep their place: page indices, variable
 * indices and edited values survive an update, and a formset that returns finds its former indices
 * again.
 */
#include "forms/ifr/package_changes.h"

#include "engine/variables/default_sets.h"
#include "engine/variables/variables.h"
#include "forms/values/question_callbacks.h"
#include "tests/forms/tables_fixture.h"

namespace forms {
namespace {

using namespace ifr;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Guid kOtherFormSet = "0A0A0A0A-1111-4222-8333-444455556666"_guid;

// The numbers are page indices, not form ids: in one test form 5 is page 4.
struct RecordedViews : FormPageViews {
  void DropPage(PageIndex page) override { calls.push_back("drop " + std::to_string(page)); }
  void BuildPage(PageIndex page) override { calls.push_back("build " + std::to_string(page)); }
  void ShowPage(PageIndex page) override { calls.push_back("show " + std::to_string(page)); }

  std::vector<std::string> calls;
};

// Pages 1 and 2 are the formset under test; page 3 belongs to another and is the default parent.
class PackageChangesTest : public TablesTest {
 protected:
  PackageChangesTest() {
    firmware.variables.Put(kValues, Bytes(kValuesSize, 1));
    handle = Publish(TwoForms(), driver);
    Publish(FormSet(Form(1), kOtherFormSet));
    Parse();
    engine::LoadDefaultSets();
    // Set after Parse(), which makes page 3 in the first place.
    Tables().defaultParentPage = 3;
  }

  // Question 1 lies in the stored values and has a callback; question 2 has no storage, so an
  // update has to carry over both kinds of value.
  static Ops TwoForms(const Ops& more = {}) {
    const Ops questions = Numeric({1, 0, efi::IfrQuestion::kCallback}) + Numeric({.id = 2, .store = 0});
    return FormSetWithValues(Form(1, Ref(2) + questions) + Form(2) + more);
  }

  std::vector<std::string> Apply() {
    ApplyPendingPackageNotifications();
    // Takes the calls and leaves the list empty, so that the next Apply() reports its own alone.
    return std::exchange(views.calls, {});
  }

  static uint8_t ValueOf(const ControlRecord& control) {
    return *engine::GetVariableAs<uint8_t>(control.variable, control.varOffset);
  }
  // Follows the number of formsets in these tests: 3 with a new one, 1 after a removal, and still
  // 2 when an update adds a page to an existing one.
  static uint64_t DynamicPageCount() { return *engine::GetVariableAs<uint64_t>(engine::kDynamicPageCountVariable); }

  RecordedViews& views = Seam<FormPageViews>::Bind<RecordedViews>();
  efi::Handle driver = firmware.handles.AddDevice(DevicePath().AppendNode(efi::PciNode{1, 1}));
  efi::HiiHandle handle;
};

TEST_F(PackageChangesTest, ANewFormSetIsAppendedWithItsVariablesAndDefaults) {
  constexpr Guid kNew = "0B0B0B0B-1111-4222-8333-444455556666"_guid;
  const PageRecord* first = &Page(1);
  firmware.variables.Put({u"New", kNew}, Bytes{5, 6});
  const Ops questions = Numeric({1, 0}) + Numeric({2, 1}, Default(0, efi::IfrType::U8, uint8_t{9}));
  Publish(FormSet(EfiVarStore("New", 2, kStore, kNew) + Form(1, questions), kNew));
  EXPECT_FALSE(FindFormSetPageByGuid(kNew)) << "nothing changes inside the notification";

  EXPECT_THAT(Apply(), ElementsAre("build 4"));
  const PageRecord& page = Page(1, kNew);
  EXPECT_EQ(page.parent, Tables().defaultParentPage);
  EXPECT_EQ(ValueOf(*page.controls[0]), 5);
  EXPECT_EQ(engine::StdDefaultVariables()[page.controls[1]->variable][1], 9);
  EXPECT_EQ(DynamicPageCount(), 3u);
  EXPECT_EQ(&Page(1), first);
}

TEST_F(PackageChangesTest, AnUpdateKeepsIndicesEditsAndPlacement) {
  // What a rebuild could reset is first given a value of its own: 41 and 42, read-only access, and
  // parent 3 while the default parent becomes the root.
  for (efi::QuestionId id : {1, 2})
    engine::SetVariableAs<uint8_t>(Control(id).variable, 40 + id, Control(id).varOffset);
  Control(1).userAccess = UserAccess::ReadOnly;
  Page(1).parent = 3;
  Tables().defaultParentPage = kRootPage;
  Tables().currentPage = 2;
  // The questions come in another order with a new one ahead, so they have to be matched by id.
  // Form 5 takes page 4, since 3 belongs to the other formset, and becomes the parent of form 2,
  // which it now leads to. Two updates before Apply() make one rebuild.
  const Ops questions = Checkbox({.id = 3, .store = 0}) + Numeric({.id = 2, .store = 0}) + Numeric({1});
  Update(handle, TwoForms());
  Update(handle, FormSetWithValues(Form(1, Ref(5) + questions) + Form(5, Ref(2)) + Form(2, Text(1))));

  EXPECT_THAT(Apply(), ElementsAre("drop 1", "drop 2", "build 1", "build 2", "build 4", "show 2"));
  EXPECT_THAT((std::array{Page(1).index, Page(2).index, Page(5).index}), ElementsAre(1, 2, 4));
  EXPECT_THAT((std::array{Page(1).parent, Page(2).parent, Page(5).parent}), ElementsAre(3, 4, 1));
  EXPECT_EQ(Page(5).controls[0]->destinationPage, 2);
  EXPECT_THAT((std::array{ValueOf(Control(1)), ValueOf(Control(2)), ValueOf(Control(3))}), ElementsAre(41, 42, 0));
  EXPECT_EQ(Control(1).userAccess, UserAccess::ReadOnly);
  EXPECT_EQ(DynamicPageCount(), 2u);
}

TEST_F(PackageChangesTest, ARemovedFormSetLeavesItsIndicesForItsReturn) {
  // Copied before the removal takes the record away; its variable index is compared again when the
  // formset returns.
  const ControlRecord copy = Control(1);
  Tables().currentPage = 2;
  Remove(handle);

  EXPECT_THAT(Apply(), ElementsAre("drop 1", "drop 2", "show 3"));
  EXPECT_FALSE(FindFormSetPageByGuid(kFormSetGuid) || FindQuestion(1, 1));
  EXPECT_EQ(Tables().variables[copy.variable].owner, nullptr);
  EXPECT_EQ(DynamicPageCount(), 1u);
  EXPECT_EQ(copy.op.opcode(), Code::Numeric) << "a copy keeps its ops";

  Publish(TwoForms());
  EXPECT_THAT(Apply(), ElementsAre("build 1", "build 2"));
  EXPECT_EQ(Control(1).variable, copy.variable);
}

TEST_F(PackageChangesTest, AddingAndRemovingCancelOut) {
  Remove(Publish(FormSet(Form(7))));
  EXPECT_THAT(Apply(), IsEmpty());
  EXPECT_EQ(Tables().pages.size(), 4u);
}

TEST_F(PackageChangesTest, AMalformedUpdateTakesTheFormSetAwayUntilASoundOneComes) {
  // A form with no formset around it, which is what makes this update malformed.
  Update(handle, Form(1));
  EXPECT_THAT(Apply(), ElementsAre("drop 1", "drop 2"));
  Update(handle, TwoForms());
  EXPECT_THAT(Apply(), ElementsAre("build 1", "build 2"));
}

TEST_F(PackageChangesTest, ADriverMayReplaceItsFormsFromACallback) {
  struct Driver : efi::HiiConfigAccess {
    Status OnCallback(efi::BrowserAction action, efi::QuestionId, efi::IfrType, efi::IfrTypeValue*,
                      efi::BrowserActionRequest*) {
      // Acts on Changing alone, so the forms are replaced once, in the middle of the change to
      // question 1. The replacement waits for Apply(), and the new value 8 outlives it.
      if (action == efi::BrowserAction::Changing) onChanging();
      return Status::Success;
    }
    std::function<void()> onChanging;
  } access{};
  access.Callback = fake::Service<&Driver::OnCallback>::Own;
  access.onChanging = [&] { Update(handle, TwoForms(Form(3))); };
  (void)InstallProtocol<efi::HiiConfigAccess>(access, driver);

  EXPECT_EQ(ChangeQuestionValue(Control(1), Bytes{8}), Status::Success);
  EXPECT_THAT(Apply(), ElementsAre("drop 1", "drop 2", "build 1", "build 2", "build 4"));
  EXPECT_EQ(ValueOf(Control(1)), 8);
}

TEST_F(PackageChangesTest, RepeatedUpdatesUseUpNothing) {
  const auto footprint = [&] {
    Update(handle, TwoForms());
    Apply();
    const FormTables& tables = Tables();
    return std::tuple(tables.pages.size(), tables.controls.size(), tables.variables.size(),
                      tables.variables.back().size, firmware.hii.StringIds(), &Control(1));
  };
  // The first update sets the measure. Five more have to end with the same table sizes, the same
  // number of string ids and question 1 at the same address.
  const auto first = footprint();
  for (int round = 0; round < 5; ++round) EXPECT_EQ(footprint(), first);
}

}  // namespace
}  // namespace forms
