// Screens are data. A layout table lists a screen's items, each with its place, its style and its text, and one builder
// turns any such table into a tree of page items.
#pragma once

#include "pages/page_item.h"

namespace pages {

// In design pixels, within the parent. What is left out stays as the style, the parent's layout or the text has it.
struct Place {
  std::optional<int> x = {};
  std::optional<int> y = {};
  std::optional<int> width = {};
  std::optional<int> height = {};
};

inline constexpr Place kWholeScreen{0, 0, 1024, 768};

struct PageLayoutEntry {
  LayoutId id = {};      // Only for a row that is a parent, or that code looks for.
  LayoutId parent = {};  // An earlier row; without one, the node that the table is built under.
  WidgetKind kind;
  Place place = {};
  Style style = {};
  std::optional<Picture> picture = {};
  std::optional<Str> text = {};
  std::optional<Str> hint = {};
  void (*action)() = nullptr;
};

using PageLayout = std::span<const PageLayoutEntry>;

// The first row is the root.
PageTree BuildPageTree(PageLayout layout);

// Returns the node of the first row.
PageItemNode& AppendLayout(PageItemNode& under, PageLayout layout);
PageItemNode& AppendItem(PageItemNode& parent, const PageLayoutEntry& row);

void MoveTo(PageItemNode& node, const Place& place);

}  // namespace pages
