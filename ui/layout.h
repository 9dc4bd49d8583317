// A layout places the children of the element that owns it. It runs when the element changes size and when a child
// is added, removed, resized, moved, shown or hidden; its own moves do not run it again.
#pragma once

#include <vector>

namespace ui {

class CElement;

class CLayout {
 public:
  virtual ~CLayout() = default;

  // Only the element calls this; others call CElement::Relayout.
  virtual void Apply(CElement& element) = 0;

  // Each is called once for a child, before the layout runs for that change.
  virtual void ChildAdded(CElement& /*element*/, CElement& /*child*/) {}
  virtual void ChildRemoved(CElement& /*element*/, CElement& /*child*/) {}

  // The element's children in the order they were added, whatever has been brought to the front since.
  const std::vector<CElement*>& GetItems() const { return items_; }
  // Puts the children back into item order and lays them out.
  void RelinkChildren(CElement& element);

 protected:
  // For layouts that let the user rearrange the items. Change their order only.
  std::vector<CElement*>& Items() { return items_; }

 private:
  friend class CElement;

  std::vector<CElement*> items_;
};

// While one exists, a change to a child only notes that its parent's layout is due. Each such layout then runs once,
// when the outermost batch ends, so filling a list costs time in proportion to its length. Until then the places of
// those children and the automatic size of their parent are out of date.
class LayoutBatch {
 public:
  LayoutBatch();
  ~LayoutBatch();
  LayoutBatch(const LayoutBatch&) = delete;
  LayoutBatch& operator=(const LayoutBatch&) = delete;

  // Runs the layouts that are due without waiting for the end of the batch.
  static void Flush();

 private:
  friend class CElement;

  // Returns false when no batch is open.
  static bool Defer(CElement& element);
};

}  // namespace ui
