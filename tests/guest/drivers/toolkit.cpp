// A column of rows on the bare toolkit. The arrow keys and the pointer choose one, and Escape ends the run.
#include <string>

#include "runtime/entry.h"
#include "tests/guest/bare_desktop.h"
#include "tests/guest/instead_of_setup.h"
#include "uefi/log.h"
#include "uefi/text.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/focus_manager.h"
#include "ui/styled_control.h"
#include "ui/timer.h"

namespace ui {
namespace {

constexpr int kRows = 20;
constexpr Size kRowSize = {700, 32};
constexpr Color kPageColor = 0xff102030;
constexpr FrameStyle kRestingFrame = {.fillColor = 0x20ffffff, .inset = 1};
constexpr FrameStyle kFocusedFrame = {.fillColor = 0xff0060c0, .inset = 1};

class CRow final : public CStyledControl {
 public:
  // Places itself by its number: row 0 starts at 0 and row 19 at 608, so the column is 640 high.
  // The label mixes colour escapes with Latin, Cyrillic and Japanese text, and AddFocusable is
  // what lets FocusFirst and the arrow keys reach the row.
  CRow(CElement& parent, int number) : CStyledControl(parent, {12, 0}, kRestingFrame), number_(number) {
    GetElement().SetPosition({0, number * kRowSize.height});
    GetElement().SetSize(kRowSize);
    GetElement().SetAcceptsPointer(true);
    auto& label = GetContent().Add<CTextLabel>();
    label.GetElement().SetSize(GetContent().GetSize());
    label.SetText(u"Row \x1b[33m" + Widen(std::to_string(number)) + u"\x1b[45m Строка 日本語");
    GetFocusManager().AddFocusable(GetElement(), true);
  }

  void OnFocusIn() override { SetFrame(kFocusedFrame); }
  void OnFocusOut() override { SetFrame(kRestingFrame); }
  void OnClick(const PointerEvent&) override { Log("clicked row {}", number_); }

  // Returns true for each key, including those that it does not act on.
  bool OnKey(KeyAction action) override {
    CFocusManager& focus = GetFocusManager();
    if (action == KeyAction::Up) focus.SetFocus(focus.FindFocusTarget(FocusTarget::Previous));
    if (action == KeyAction::Down) focus.SetFocus(focus.FindFocusTarget(FocusTarget::Next));
    if (action == KeyAction::Escape) GetApplication().Quit();
    return true;
  }

 private:
  int number_;
};

Status Run() {
  CElement& page = GetRootElement();
  page.SetBackgroundColor(kPageColor);
  page.SetForegroundColor(kWhite);
  for (int number = 0; number < kRows; ++number) page.Add<CRow>(number);
  // Needs the rows to exist already, since each one registers itself as focusable when
  // constructed.
  GetFocusManager().FocusFirst();
  // Lives on this stack frame, and the callback refers to it. That holds because RunMainEventLoop
  // returns only after Quit, with the timer still in scope. Stopping inside the callback makes it
  // fire once.
  CTimer timer;
  timer.Start(kTimerTickMs, [&timer] {
    Log("timer ran");
    timer.Stop();
  });

  GetApplication().RunMainEventLoop();
  return Status::Success;
}

}  // namespace
}  // namespace ui

Status ModuleMain() {
  return RunInsteadOfSetup([] { return RunOnBareDesktop(ui::Run); });
}
