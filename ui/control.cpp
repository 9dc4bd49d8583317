#include "ui/control.h"

namespace ui {

CControl::CControl(CElement& parent) : element_(parent.AppendChild()) { element_.owner_.reset(this); }

void CControl::OnPointerDown(const PointerEvent& event) {
  if (CElement* parent = element_.GetParent()) parent->OnPointerDown(event);
}

void CControl::OnPointerUp(const PointerEvent& event) {
  if (CElement* parent = element_.GetParent()) parent->OnPointerUp(event);
}

void CControl::OnPointerUpOutside(const PointerEvent& event) {
  if (CElement* parent = element_.GetParent()) parent->OnPointerUpOutside(event);
}

void CControl::OnClick(const PointerEvent& event) {
  if (CElement* parent = element_.GetParent()) parent->OnClick(event);
}

void CControl::OnAuxiliaryPointer(const PointerEvent& event) {
  if (CElement* parent = element_.GetParent()) parent->OnAuxiliaryPointer(event);
}

void CControl::OnPointerEnter(const PointerEvent& event) {
  if (CElement* parent = element_.GetParent()) parent->OnPointerEnter(event);
}

void CControl::OnPointerLeave(const PointerEvent& event) {
  if (CElement* parent = element_.GetParent()) parent->OnPointerLeave(event);
}

}  // namespace ui
