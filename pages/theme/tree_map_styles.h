// The tree-map page, where the favourites are chosen.
#pragma once

#include "pages/theme/common_styles.h"

namespace pages::style {

inline constexpr auto kTreeMapPage = Make({{Attribute::Navigation, ui::Navigation::Cycle}});
inline constexpr auto kTreeMapPanel = Extend(kSurface, {{Attribute::Navigation, ui::Navigation::Nested}});
inline constexpr auto kTreeMapList = Make({{Attribute::ScrollBarColor, color::kFieldLine}});
inline constexpr auto kTreeMapButtons = Make({{Attribute::Navigation, ui::Navigation::Nested}});
inline constexpr auto kTreeMapTools = Extend(kTreeMapButtons, {{Attribute::Background, color::kPanel}});
inline constexpr auto kTreeMapNote = Label(font_size::kBody, color::kMutedText);
inline constexpr auto kTreeMapHelp = Text(font_size::kBody, 0xFFB5B5B6);

constexpr auto TreeMapRow(int width) {
  return Extend(Label(font_size::kBody), {{Attribute::Width, width},
                                          {Attribute::Height, 23},
                                          {Attribute::TextX, 8},
                                          {Attribute::FocusedTextColor, color::kText},
                                          {Attribute::HoverTextColor, color::kText},
                                          {Attribute::HoverFocusedTextColor, color::kText},
                                          {Attribute::FocusedBackground, color::kFocusedRow},
                                          {Attribute::HoverBackground, color::kHoveredRow},
                                          {Attribute::HoverFocusedBackground, color::kFocusedRow}});
}

inline constexpr auto kPageButton = TreeMapRow(123);
inline constexpr auto kCurrentPageButton = Extend(kPageButton, {{Attribute::TextColor, color::kAccent},
                                                                {Attribute::FocusedTextColor, color::kAccent},
                                                                {Attribute::HoverTextColor, color::kAccent},
                                                                {Attribute::HoverFocusedTextColor, color::kAccent}});
inline constexpr auto kQuestionNode = Extend(TreeMapRow(445), {{Attribute::TextX, 0},
                                                               {Attribute::ExpandedPicture, Picture::TreeExpanded},
                                                               {Attribute::CollapsedPicture, Picture::TreeCollapsed},
                                                               {Attribute::ActionPicture, Picture::AddMark},
                                                               {Attribute::HoverActionPicture, Picture::AddMarkHover}});
inline constexpr auto kFavoriteRow = Extend(
    TreeMapRow(362),
    {{Attribute::IndicatorPicture, Picture::RemoveMark}, {Attribute::HoverIndicatorPicture, Picture::RemoveMarkHover}});

constexpr auto ToolButton(Picture picture, Picture lit) {
  return Make({{Attribute::Width, 24},
               {Attribute::Height, 24},
               {Attribute::NormalPicture, picture},
               {Attribute::HoverPicture, lit},
               {Attribute::FocusedPicture, lit},
               {Attribute::HoverFocusedPicture, lit}});
}

inline constexpr auto kPageUpButton = ToolButton(Picture::PageUp, Picture::PageUpLit);
inline constexpr auto kPageDownButton = ToolButton(Picture::PageDown, Picture::PageDownLit);
inline constexpr auto kExpandAllButton = ToolButton(Picture::ExpandAll, Picture::ExpandAllLit);
inline constexpr auto kCollapseAllButton = ToolButton(Picture::CollapseAll, Picture::CollapseAllLit);

}  // namespace pages::style
