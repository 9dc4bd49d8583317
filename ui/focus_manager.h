// The keyboard focus: the list of elements that can take it, in the order that keys walk it, and the route of a key
// from the focused element up through its ancestors. An element leaves the list by being destroyed.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ui/element.h"

namespace ui {

enum class FocusTarget : uint8_t {
  Previous = 1,  // The nearest enabled entry on that side of the focus.
  Next,
  First,  // Enabled or not.
  Last,
  LastEnabled,
  FirstEnabled,
  Current,
};

class CFocusManager {
 public:
  // Appends the element, or only changes `enabled` when it is listed already.
  void AddFocusable(CElement& element, bool enabled);
  // The elements come right after the anchor, enabled. Nothing happens when the anchor is not listed.
  void InsertFocusablesAfter(const CElement& anchor, std::span<CElement* const> elements);
  // Removing the focused element leaves none focused, without telling it.
  void RemoveFocusables(std::span<CElement* const> elements);
  // The listed ones among the elements become one run in the given order, where the earliest of them stood.
  void ReorderFocusables(std::span<CElement* const> elements);
  void ClearFocusList();

  CElement* GetFocus() const { return focus_.get(); }
  // Does nothing unless the element is listed and enabled. The element that has the focus loses and regains it.
  void SetFocus(CElement* element);
  void DropFocus(const CElement& element);
  void FocusFirst() { SetFocus(FindFocusTarget(FocusTarget::FirstEnabled)); }
  // Focuses the first enabled element unless an enabled one has the focus.
  CElement* EnsureFocus();
  CElement* FindFocusTarget(FocusTarget target) const;

  // Gets the keys while nothing has the focus.
  CElement* GetCurrentPage() const { return currentPage_.get(); }
  void SetCurrentPage(CElement* page) { currentPage_ = page; }

  void OnKeyAction(KeyAction action);

 private:
  struct Entry {
    WeakRef<CElement> element;
    bool enabled = true;
  };

  std::optional<size_t> IndexOf(const CElement* element) const;
  CElement* Search(size_t start, int step, bool enabledOnly) const;
  Entry MakeEntry(CElement& element, bool enabled) const;

  std::vector<Entry> entries_;
  // Elements are stamped with it when listed, so that adding a new one needs no search.
  uint32_t generation_ = 1;
  WeakRef<CElement> focus_;
  WeakRef<CElement> currentPage_;
};

CFocusManager& GetFocusManager();

}  // namespace ui
