#include "ui/widgets/attributes.h"

#include "ui/screen_scale.h"

namespace ui {

AttributeRecord ScaleToScreen(const AttributeRecord& record) {
  switch (record.id) {
    case Attribute::X:
    case Attribute::Width:
    case Attribute::PaddingX:
    case Attribute::TextX:
    case Attribute::TextInset:
    case Attribute::TextWidth:
    case Attribute::IconSize:
    case Attribute::MinimumHeight:
    case Attribute::ButtonWidth:
    case Attribute::FieldWidth:
    case Attribute::PlotX:
    case Attribute::PlotY:
    case Attribute::LabelX:
    case Attribute::LabelY:
      return {record.id, ScaleX(record.value.AsInt())};
    case Attribute::Y:
    case Attribute::Height:
    case Attribute::PaddingY:
    case Attribute::FontSize:
    case Attribute::RowPadding:
    case Attribute::ButtonHeight:
    case Attribute::FieldHeight:
      return {record.id, ScaleY(record.value.AsInt())};
    default:
      return record;
  }
}

}  // namespace ui
