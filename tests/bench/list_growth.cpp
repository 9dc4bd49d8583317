// How the time to fill a list or a grid, and lay it out, grows with the number of its children:
//
//   filled <list|grid> of <children>: <microseconds>, the median of several readings, each the mean of several fills
#include <algorithm>
#include <array>
#include <utility>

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
// Each size is filled this many times for one reading, so that the small one lasts about as long as the large.
constexpr std::pair<int, int> kSizesAndFills[] = {{100, 10}, {1000, 1}};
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
uint64_t TimeFillings(int children, int fills) {
  uint64_t time = 0;
  for (int fill = 0; fill < fills; ++fill) time += TimeFilling<Container>(children);
  return time / fills;
}

template <typename Container>
void Report(const char* name) {
  for (const auto& size : kSizesAndFills) {
    std::array<uint64_t, kRuns> times;
    std::generate(times.begin(), times.end(), [&] { return TimeFillings<Container>(size.first, size.second); });
    std::sort(times.begin(), times.end());
    Log("filled {} of {}: {}", name, size.first, times[kRuns / 2]);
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
