/*
 * Runs the slide between two forms and remembers the pair in the run state, so that a later stop
 * can finish it.
 */
#include "pages/advanced/page_slide_in.h"

#include "pages/run_state.h"
#include "pages/working_settings.h"
#include "ui/widgets/page_container.h"

namespace pages {
namespace {

struct PageSlideIn {
  PageTree leavingForm;  // It fades while the next one slides in.
  PageItemNode* arrivingForm = nullptr;
};

PageSlideIn& State() { return RunState<PageSlideIn>(); }

}  // namespace

// Without a Setup variable the slide counts as turned on.
bool IsSetupByte439Clear() {
  const efi::SetupVariable* setup = WorkingSettings<efi::SetupVariable>();
  return !setup || !setup->animationsOff;
}

void StartPageSlideIn(PageItemNode& leaving, PageItemNode& arriving) {
  State().leavingForm = &leaving;
  State().arrivingForm = &arriving;
  leaving.GetWidget<ui::CPageContainer>()->StartFadeOut();
  arriving.GetWidget<ui::CPageContainer>()->StartSlideIn();
}

void StopPageSlideIn() {
  PageSlideIn& state = State();
  // leavingForm alone tells whether a slide is under way. Both pointers are cleared here, so a
  // second stop does nothing.
  if (std::exchange(state.leavingForm, nullptr))
    std::exchange(state.arrivingForm, nullptr)->GetWidget<ui::CPageContainer>()->FinishTransition();
}

}  // namespace pages
