#include "pages/tools/update_method_popup.h"

#include "pages/dialogs/dialog_frame.h"
#include "pages/screen_stack.h"
#include "pages/theme/tool_styles.h"
#include "uefi/log.h"

namespace pages {
namespace {

enum class Row { Next };

constexpr int kBandHeight = 300;
constexpr UpdateMethod kMethods[] = {UpdateMethod::Storage, UpdateMethod::Internet};

constexpr auto kStorageButton = style::ChoiceButton(Picture::StorageIcon);
constexpr auto kInternetButton = style::ChoiceButton(Picture::InternetIcon);

constexpr PageLayoutEntry kLayout[] = {
    {.kind = WidgetKind::StaticText, .place = {212, 247, 600}, .style = style::kTitle, .text = Str::FlashMethodTitle},
    {.kind = WidgetKind::StaticText, .place = {212, 281, 600}, .style = style::kBody, .text = Str::FlashMethodText},
    {.kind = WidgetKind::BackgroundPanel, .place = {212, 310, 600, 10}, .style = style::kDialogRule},
    {.id = UpdateMethod::Storage,
     .kind = WidgetKind::Button,
     .place = {212, 344, 292, 96},
     .style = kStorageButton,
     .text = Str::FlashViaStorage},
    {.id = UpdateMethod::Internet,
     .kind = WidgetKind::Button,
     .place = {520, 344, 292, 96},
     .style = kInternetButton,
     .text = Str::FlashViaInternet},
    {.id = Row::Next, .kind = WidgetKind::Button, .place = {682, 474}, .style = style::kButton, .text = Str::Next},
};

void MarkSelected(PageItemNode& popup, std::optional<UpdateMethod> selected) {
  for (const UpdateMethod method : kMethods) {
    popup[method].Restyle(method == selected ? style::kSelectedChoice : style::kUnselectedChoice);
  }
}

}  // namespace

void ShowUpdateMethodPopup(std::function<void(UpdateMethod)> onChosen) {
  const PageTree tree = BuildDialogTree(kBandHeight, kLayout);
  PageItemNode& popup = *tree;
  const auto selected = std::make_shared<std::optional<UpdateMethod>>();
  const auto proceed = [selected, onChosen = std::move(onChosen)] {
    if (*selected) onChosen(**selected);
  };
  // The first press selects a method, and the second goes on with it.
  for (const UpdateMethod method : kMethods) {
    popup[method].OnClick([&popup, selected, method, proceed] {
      std::exchange(*selected, method) == method ? proceed() : MarkSelected(popup, method);
    });
  }
  popup[Row::Next].OnClick(proceed);
  MarkSelected(popup, std::nullopt);
  ShowPopup(popup);
  Log("update method popup shown");
}

}  // namespace pages
