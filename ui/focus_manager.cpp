#include "ui/focus_manager.h"

#include <algorithm>

#include "uefi/module_state.h"
#include "ui/application.h"

namespace ui {

CFocusManager::Entry CFocusManager::MakeEntry(CElement& element, bool enabled) const {
  element.focusListGeneration_ = generation_;
  return {&element, enabled};
}

std::optional<size_t> CFocusManager::IndexOf(const CElement* element) const {
  if (!element || element->focusListGeneration_ != generation_) return std::nullopt;
  for (size_t index = entries_.size(); index-- > 0;) {
    if (entries_[index].element == element) return index;
  }
  return std::nullopt;
}

void CFocusManager::AddFocusable(CElement& element, bool enabled) {
  if (const auto index = IndexOf(&element)) {
    entries_[*index].enabled = enabled;
    return;
  }
  // The entries of destroyed elements make room before the list has to grow.
  if (entries_.size() == entries_.capacity()) std::erase_if(entries_, [](const Entry& e) { return !e.element; });
  entries_.push_back(MakeEntry(element, enabled));
}

void CFocusManager::InsertFocusablesAfter(const CElement& anchor, std::span<CElement* const> elements) {
  if (!IndexOf(&anchor)) return;
  const CElement* previous = &anchor;
  for (CElement* element : elements) {
    if (!element || element == previous) continue;
    if (const auto listed = IndexOf(element)) entries_.erase(entries_.begin() + *listed);
    entries_.insert(entries_.begin() + *IndexOf(previous) + 1, MakeEntry(*element, true));
    previous = element;
  }
}

void CFocusManager::RemoveFocusables(std::span<CElement* const> elements) {
  for (const CElement* element : elements) {
    if (const auto index = IndexOf(element)) entries_.erase(entries_.begin() + *index);
    if (focus_ == element) focus_ = nullptr;
  }
}

void CFocusManager::ReorderFocusables(std::span<CElement* const> elements) {
  std::vector<Entry> run;
  size_t place = entries_.size();
  for (const CElement* element : elements) {
    const auto index = IndexOf(element);
    if (!index) continue;
    place = std::min(place, *index);
    run.push_back(std::move(entries_[*index]));
    entries_.erase(entries_.begin() + *index);
  }
  entries_.insert(entries_.begin() + place, run.begin(), run.end());
}

void CFocusManager::ClearFocusList() {
  // On the way out nothing is told: a widget that lost the focus would still commit its edit.
  if (focus_ && !GetApplication().IsQuitting()) DropFocus(*focus_);
  focus_ = nullptr;
  entries_.clear();
  ++generation_;
}

void CFocusManager::SetFocus(CElement* element) {
  const auto index = IndexOf(element);
  if (!index || !entries_[*index].enabled) return;
  const WeakRef<CElement> wanted(element);
  if (focus_) DropFocus(*focus_);
  // Losing the focus can commit a value and so rebuild the page, or open a dialog that takes the focus for itself.
  if (focus_ || !IndexOf(wanted.get())) return;
  focus_ = wanted;
  element->OnFocusIn();
}

void CFocusManager::DropFocus(const CElement& element) {
  if (focus_ == &element) std::exchange(focus_, nullptr)->OnFocusOut();
}

CElement* CFocusManager::EnsureFocus() {
  const auto index = IndexOf(focus_.get());
  if (!index || !entries_[*index].enabled) FocusFirst();
  return focus_.get();
}

CElement* CFocusManager::Search(size_t start, int step, bool enabledOnly) const {
  // Stepping back from the first entry wraps to a huge index, which ends the search as well.
  for (size_t index = start; index < entries_.size(); index += static_cast<size_t>(step)) {
    const Entry& entry = entries_[index];
    if (entry.element && (entry.enabled || !enabledOnly)) return entry.element.get();
  }
  return nullptr;
}

CElement* CFocusManager::FindFocusTarget(FocusTarget target) const {
  const std::optional<size_t> current = IndexOf(focus_.get());
  switch (target) {
    case FocusTarget::Previous:
      return current ? Search(*current - 1, -1, true) : nullptr;
    case FocusTarget::Next:
      return current ? Search(*current + 1, 1, true) : nullptr;
    case FocusTarget::First:
    case FocusTarget::FirstEnabled:
      return Search(0, 1, target == FocusTarget::FirstEnabled);
    case FocusTarget::Last:
    case FocusTarget::LastEnabled:
      return Search(entries_.size() - 1, -1, target == FocusTarget::LastEnabled);
    case FocusTarget::Current:
      break;
  }
  return focus_.get();
}

void CFocusManager::OnKeyAction(KeyAction action) {
  const Ref<CElement> focused(focus_.get());
  if (!focused) {
    if (currentPage_) currentPage_->OnKey(action);
    return;
  }

  const std::optional<size_t> index = focused->ForwardsKeys() ? IndexOf(focused.get()) : std::nullopt;
  CElement* delegate = index ? Search(*index + 1, 1, false) : nullptr;
  if ((delegate ? *delegate : *focused).OnKey(action)) return;
  for (Ref<CElement> ancestor = focused->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
    if (ancestor->OnKey(action)) return;
  }
}

CFocusManager& GetFocusManager() { return ModuleState<CFocusManager>(); }

}  // namespace ui
