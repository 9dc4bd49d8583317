// A page or a part of one: widgets at fixed places. It leads the focus among them, hands the keys that nothing uses
// and a periodic tick to its callback, and can slide in and fade out.
#pragma once

#include <optional>

#include "ui/animation/animation.h"
#include "ui/timer.h"
#include "ui/widgets/ui_idle.h"
#include "ui/widgets/widget.h"

namespace ui {

class CPageContainer : public CWidget {
 public:
  static constexpr ClassNameTag kClassTag{u"CPageContainer"};

  explicit CPageContainer(CElement& parent, Navigation navigation = Navigation::Nested);

  // The page enters from the right, to where it stood before its first slide.
  void StartSlideIn();
  // The page fades and is then hidden.
  void StartFadeOut();
  // Jumps to the end of either.
  void FinishTransition();

  CElement& GetInnerContainer() override { return GetElement(); }
  bool OnKey(KeyAction action) override;
  void OnTimer() override { Report(ItemEvent::Tick); }
  void OnEvent(UiEvent event) override;

 protected:
  void ApplyAttribute(const AttributeRecord& record) override;

 private:
  enum class Transition : uint8_t { None, SlideIn, FadeOut };

  void StartTransition(Transition transition);
  void OnTransitionStep(double value);
  bool MoveAlongFocusList(KeyAction action);
  void Navigate(UiEvent event);

  Navigation navigation_;
  CTimer timer_;
  CAnimation animation_;
  Transition transition_ = Transition::None;
  std::optional<UiActivity> activity_;
  std::optional<Point> home_;
};

// The page of a dialog, which the focus never leaves.
class CScrollablePageContainer final : public CPageContainer {
 public:
  explicit CScrollablePageContainer(CElement& parent) : CPageContainer(parent, Navigation::Cycle) {}
};

// The frame around the tabs and the pages of the forms. Left and Right change the tab, wherever the focus is.
class CVelmoraSetupPageContainer final : public CPageContainer {
 public:
  static constexpr ClassNameTag kClassTag{u"CVelmoraSetupPageContainer"};

  explicit CVelmoraSetupPageContainer(CElement& parent) : CPageContainer(parent) { SetClassTag(kClassTag); }

  bool OnKey(KeyAction) override { return false; }
  void OnEvent(UiEvent event) override;

 private:
  void ChangeTab(KeyAction action);
  void ReportFocusedDescendant();

  bool changingTab_ = false;
};

}  // namespace ui
