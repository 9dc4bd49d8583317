// How the time to fill a list or a grid, and lay it out, grows with the number of its children:
//
//   filled <list|grid> of <children>: <microseconds>
#include <algorithm>
#include <array>

#include "runtime/entry.h"
#include "tests/guest/bare_desktop.h"
#include "tests/guest/instead_of_setup.h"
#include "uefi/log.h"
#include "ui/clock.h"
#include "ui/desktop.h"
#include "ui/layout.h"
#include "ui/widgets/grid_container.h"
#include "ui/widgets/static_text.h"
#include "ui/widgets/vertical_list_container.h"

namespace ui {
namespace {

constexpr int kRuns = 5;
constexpr int kSizes[] = {100, 1000};
constexpr Rect kArea = Rect::At({40, 40}, {800, 600});
constexpr Size kCell = {180, 30};
constexpr int kFontSize = 16;

void Place(CWidget& widget, const Rect& area) {
  widget.ApplyAttributes({{Attribute::X, area.left},
                          {Attribute::Y, area.top},
                          {Attribute::Width, area.Width()},
                          {Attribute::Height, area.Height()},
                          {Attribute::FontSize, kFontSize}});
  widget.SetEnableState(EnableState::Normal);
}

// As the page builder does it: one batch for all the children, so that the layout runs once at its end.
template <typename Container>
uint64_t TimeFilling(int children) {
  CElement& root = GetRootElement();
  Container& container = root.Add<Container>();
  Place(container, kArea);
  const uint64_t start = GetTimeInMicroseconds();
  {
    const LayoutBatch batch;
    for (int i = 0; i < children; ++i) {
      CStaticText& cell = container.GetInnerContainer().template Add<CStaticText>();
      Place(cell, Rect::Of(kCell));
      cell.SetValueKind(ValueKind::Text);
      cell.SetValue(std::u16string(u"Setting"));
    }
  }
  const uint64_t time = GetTimeInMicroseconds() - start;
  root.RemoveChild(container.GetElement());
  return time;
}

template <typename Container>
void Report(const char* name) {
  for (const int children : kSizes) {
    std::array<uint64_t, kRuns> times;
    std::generate(times.begin(), times.end(), [&] { return TimeFilling<Container>(children); });
    std::sort(times.begin(), times.end());
    Log("filled {} of {}: {}", name, children, times[kRuns / 2]);
  }
}

Status Run() {
  Report<CVerticalListContainer>("list");
  Report<CGridContainer>("grid");
  return Status::Success;
}

}  // namespace
}  // namespace ui

Status ModuleMain() {
  return RunInsteadOfSetup([] { return RunOnBareDesktop(ui::Run); });
}
