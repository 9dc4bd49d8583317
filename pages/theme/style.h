// How styles are written: as constant lists of attributes, most of them another style with a few more.
#pragma once

#include <array>

#include "pages/theme/palette.h"
#include "resources/pictures/pictures.h"
#include "ui/widgets/attributes.h"

namespace pages::style {

using ui::Alignment;
using ui::Attribute;

template <size_t kCount>
constexpr auto Make(const ui::AttributeRecord (&attributes)[kCount]) {
  return std::to_array(attributes);
}

// Of two values for one attribute the later holds.
template <size_t kBaseCount, size_t kCount>
constexpr auto Extend(const std::array<ui::AttributeRecord, kBaseCount>& base,
                      const ui::AttributeRecord (&more)[kCount]) {
  const auto at = [&](size_t index) { return index < kBaseCount ? base[index] : more[index - kBaseCount]; };
  return [&]<size_t... kIndex>(std::index_sequence<kIndex...>) { return std::array{at(kIndex)...}; }
  (std::make_index_sequence<kBaseCount + kCount>());
}

constexpr auto Filled(ui::Color color) { return Make({{Attribute::Background, color}}); }

// As high as its lines.
constexpr auto Text(int size, ui::Color color = color::kText) {
  return Make({{Attribute::AutoHeight, true}, {Attribute::FontSize, size}, {Attribute::TextColor, color}});
}

// In the middle of a given height.
constexpr auto Label(int size, ui::Color color = color::kText, Alignment alignment = Alignment::Start) {
  return Make({{Attribute::FontSize, size},
               {Attribute::TextColor, color},
               {Attribute::DisabledTextColor, color::kDisabledText},
               {Attribute::TextAlign, alignment},
               {Attribute::TextVerticalAlign, Alignment::Center}});
}

}  // namespace pages::style
