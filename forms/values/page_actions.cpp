#include "forms/values/page_actions.h"

#include <map>
#include <set>

#include "engine/variables/save_failure.h"
#include "engine/variables/variables.h"
#include "forms/browser/setup_screens.h"
#include "forms/expression/condition_state.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"

namespace forms {
namespace {

using efi::BrowserActionRequest;

struct Field {
  size_t offset;
  size_t width;
};

using Fields = std::vector<Field>;

// Where the questions of a page, and of every page that it leads to, keep their values.
std::map<VariableIndex, Fields> FieldsReachedFrom(PageIndex start) {
  std::map<VariableIndex, Fields> fields;
  std::set<PageIndex> seen{start};
  for (std::vector<PageIndex> waiting{start}; !waiting.empty();) {
    const PageIndex page = waiting.back();
    waiting.pop_back();
    for (size_t position = 0; const ControlRecord* control = GetPageControl(page, position); ++position) {
      if (control->type == ControlType::Reference || control->type == ControlType::Submenu) {
        // The root page is where a reference to a missing form ends up; following it would take in everything.
        const PageIndex destination = control->destinationPage;
        if (destination != kRootPage && seen.insert(destination).second) waiting.push_back(destination);
      } else if (const size_t width = GetQuestionStorageWidth(control->op)) {
        fields[control->variable].push_back({control->varOffset, width});
      }
    }
  }
  return fields;
}

// A field that does not lie inside both values is left out.
void CopyFields(const Fields& fields, MutableByteSpan to, ByteSpan from) {
  for (const Field& field : fields) {
    const auto target = Slice(to, field.offset, field.width);
    const auto source = Slice(from, field.offset, field.width);
    if (target && source) CopyBytes(*target, *source);
  }
}

Status CommitFields(VariableIndex index, const Fields& fields) {
  if (engine::IsConvertedVariable(index)) return engine::SaveWorkingVariable(index);
  Result<Buffer> stored = engine::ReadVariableByIndex(index);
  if (!stored) return stored.status() == Status::OutOfResources ? stored.status() : Status::Success;
  CopyFields(fields, stored->span(), engine::WorkingVariables()[index]);
  return engine::SaveToStore(index, *stored);
}

void ReloadFields(VariableIndex index, const Fields& fields) {
  if (engine::IsConvertedVariable(index)) return engine::RevertWorkingVariable(index);
  const Buffer stored = engine::ReadVariableByIndex(index).ValueOr({});
  CopyFields(fields, engine::WorkingVariables()[index], stored);
}

Status CommitCurrentPage() {
  const Status status = CommitPage(Tables().currentPage);
  if (Failed(status)) engine::ReportSaveFailure(status);
  return status;
}

// A check of the form that fires keeps its page, with the edits, from being saved.
Status CheckCurrentPage() { return CheckInconsistentIfOnCurrentPage() ? Status::Aborted : Status::Success; }

Status CheckPage(PageIndex index) {
  const PageRecord* page = GetPageRecord(index);
  if (!page) return Status::InvalidParameter;
  return page->handle ? Status::Success : Status::NotFound;
}

// The callbacks also run where no screen is up, as when the password variable is repaired at power-on.
void TellScreens(void (SetupScreens::*action)()) {
  if (SetupScreens* screens = Seam<SetupScreens>::Get()) (screens->*action)();
}

}  // namespace

Status CommitPage(PageIndex page) {
  TRY(CheckPage(page));
  engine::FirstFailure result;
  for (const auto& [index, fields] : FieldsReachedFrom(page)) result.Note(CommitFields(index, fields));
  return result.status();
}

Status ReloadPage(PageIndex page) {
  TRY(CheckPage(page));
  for (const auto& [index, fields] : FieldsReachedFrom(page)) ReloadFields(index, fields);
  return Status::Success;
}

Status DispatchBrowserActionRequest(BrowserActionRequest request) {
  // Before the first page is shown there is no form that a request could mean.
  const bool onPage = Tables().currentPage != kRootPage && Succeeded(CheckPage(Tables().currentPage));
  switch (request) {
    case BrowserActionRequest::Reset:
      TellScreens(&SetupScreens::OpenResetWithoutSavingDialog);
      return Status::Success;
    case BrowserActionRequest::Submit:
      TellScreens(&SetupScreens::OpenSaveAndExitDialog);
      return Status::Success;
    case BrowserActionRequest::Exit:
      TellScreens(&SetupScreens::OpenExitWithoutSavingDialog);
      return Status::Success;
    case BrowserActionRequest::FormSubmitExit:
      if (!onPage) return Status::Success;
      TRY(CheckCurrentPage());
      TRY(CommitCurrentPage());
      TellScreens(&SetupScreens::NavigateBackOrExit);
      return Status::Success;
    case BrowserActionRequest::FormDiscardExit:
      if (!onPage) return Status::Success;
      TRY(ReloadPage(Tables().currentPage));
      TellScreens(&SetupScreens::NavigateBackOrExit);
      return Status::Success;
    case BrowserActionRequest::FormApply:
      if (!onPage) return Status::Success;
      TRY(CheckCurrentPage());
      return CommitCurrentPage();
    case BrowserActionRequest::FormDiscard:
      return onPage ? ReloadPage(Tables().currentPage) : Status::Success;
    default:
      return Status::Success;
  }
}

}  // namespace forms
