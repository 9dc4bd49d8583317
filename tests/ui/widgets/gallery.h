// A page with every kind of widget in its states, for the host tests and for the virtual board.
#pragma once

#include "ui/element.h"
#include "ui/widgets/widget_style.h"

namespace ui {

// The colours that the setup's screens give the widgets that their styles leave without: light text, no frame, and
// the dark theme's track, bar, panel and dial.
inline constexpr WidgetColors kScreenColors = {
    .text = {.normal = kTextColor, .disabled = kDisabledTextColor},
    .stroke = {},
    .fill = {},
    .progressLine = {.track = kDisabledOutlineColor, .bar = {.normal = kAccentColor, .disabled = kDisabledTextColor}},
    .overlayPanel = {.frame = kOutlineColor, .ground = kPopupColor},
    .dial = {.majorTick = kAccentColor, .minorTick = kHoverOutlineColor, .number = kTextColor}};

// Returns the page's element, whose widgets have the screens' colours. Whatever a widget reports as activation is
// logged as "gallery: <name> <value>".
CElement& BuildGallery(CElement& parent);

}  // namespace ui
