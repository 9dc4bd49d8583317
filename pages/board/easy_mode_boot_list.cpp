#include "pages/board/easy_mode_boot_list.h"

#include "engine/base/contains.h"
#include "engine/boot/boot_options.h"
#include "engine/variables/variables.h"
#include "pages/board/easy_mode_screen.h"
#include "pages/front/device_icons.h"
#include "pages/theme/easy_styles.h"
#include "uefi/load_option.h"
#include "uefi/log.h"
#include "ui/widgets/scroll_container.h"

namespace pages::easy_mode {
namespace {

// The list's positions are counted in a byte.
constexpr size_t kMostBootRows = 255;

PageItemNode& AddBootRow(PageItemNode& list, uint16_t number, const engine::BootOptionRecord& option) {
  return list.AppendChild(WidgetKind::Button, style::kEasyBootRow)
      .Restyle({{Attribute::NormalIcon, PictureOf(GetBootOptionIconIndex(number))}})
      .SetText(engine::GetBootOptionName(option).value_or(OptionVariable(kBootOptionPrefix, number).name));
}

bool IsListed(uint16_t number) { return engine::Contains(State().bootOrder, number); }

// The rows take the places that rows had before, so that markers, hidden options and whatever lies beyond the list
// keep theirs.
void StorePlimBootOrder(const ui::ItemOrder& shown) {
  std::vector<uint16_t> order = engine::WorkingWords(engine::kBootOrderVariable);
  auto next = shown.begin();
  for (uint16_t& number : order) {
    if (next == shown.end()) break;
    if (IsListed(number)) number = *next++;
  }
  State().bootOrder = shown;
  if (const Status status = engine::WorkingVariables().Assign(engine::kBootOrderVariable, ElementBytes(order));
      Failed(status)) {
    Log("boot order not kept: {}", status);
    return;
  }
  engine::Changes().settingsChanged = true;
}

}  // namespace

// The markers of disabled options and the hidden options have no row, and an option that the order names twice has
// one.
void BuildPlimBootList() {
  PageItemNode& list = Item(Row::BootList);
  list.RemoveChildren();
  State().bootOrder.clear();
  engine::OptionTable& options = engine::BootOptions();
  for (const uint16_t number : engine::WorkingWords(engine::kBootOrderVariable)) {
    if (State().bootOrder.size() == kMostBootRows) break;
    const engine::BootOptionRecord* option = options.Find(number);
    if (number == options.disabledMarker || !option || options.IsHidden(number) || IsListed(number)) continue;
    State().bootOrder.push_back(number);
    AddBootRow(list, number, *option);
  }
}

void OnBootListEvent(const ui::WidgetEvent& event) {
  if (const auto* order = std::get_if<ui::ItemOrder>(&event.value); order && order->size() == State().bootOrder.size())
    StorePlimBootOrder(*order);
}

void ToggleBootListSize() {
  const bool expanded = State().bootListExpanded = !State().bootListExpanded;
  const int bootY = expanded ? kTopY : kBootY;
  MoveTo(Item(Row::Boot), {.y = bootY, .height = kBootMenuY - kCardGap - bootY});
  MoveTo(Item(Row::BootList), {.height = kBootMenuY - kCardGap - bootY - kBootListTop - kCardGap});
  State().root->Refresh();
  if (auto* list = Item(Row::BootList).GetWidget<ui::CScrollContainer>()) list->ResetScroll();
}

}  // namespace pages::easy_mode
