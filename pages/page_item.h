// Every screen is a tree of page items. A node says which widget shows it and how that looks; its record says where
// the widget's value comes from and what the user's actions lead to. The tree is built first, gets its widgets when it
// is shown, and from then on Refresh hands the widgets whatever has changed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/pictures/pictures.h"
#include "resources/strings/strings.h"
#include "ui/widgets/widget.h"
#include "ui/widgets/widget_kind.h"

namespace pages {

using ui::Attribute;
using ui::ValueKind;
using ui::WidgetKind;

// A list of attributes from pages/theme/, in design pixels.
using Style = ui::AttributeSpan;

// Names a node within its tree. Each screen has an enumeration of its own for that.
class LayoutId {
 public:
  constexpr LayoutId() = default;
  template <typename Row>
  requires std::is_enum_v<Row>
  constexpr LayoutId(Row row) : enumeration_(&kTag<Row>), number_(static_cast<int>(row)) {}

  constexpr explicit operator bool() const { return enumeration_ != nullptr; }
  constexpr bool operator==(const LayoutId&) const = default;

 private:
  // Its address tells the enumerations apart, so that one tree can be built from several tables.
  template <typename Row>
  static constexpr char kTag = 0;

  const char* enumeration_ = nullptr;
  int number_ = 0;
};

struct PageItemRecord {
  // Asked at every refresh, so they need no telling when something changes. A node is never more accessible than its
  // parent.
  std::function<ui::WidgetValue()> value;
  std::function<ui::ValueDomainRecord()> domain;
  std::function<ui::EnableState()> access;

  // A click, or a committed value.
  std::function<void(const ui::WidgetEvent&)> onActivate;
  // Esc. What a node does not answer goes to the root of its tree, and a popup without an answer closes.
  std::function<void()> onCancel;
  // The widget's timer, or once a second for a root. Only while the screen is the top one.
  std::function<void()> onTick;
  // Everything else that the widget reports. A key that reaches a root and is not handled here is a hot key.
  std::function<void(ui::WidgetEvent&)> onEvent;

  // Shown beside the pointer while that is over the widget.
  std::optional<Str> hint;

  bool ReportsEvents() const { return onActivate || onCancel || onTick || onEvent || hint; }
};

// A parent holds its children, and a node holds its widget. A handler may remove its own node or close its own screen:
// both stay alive until it returns.
class PageItemNode final : public ui::RefCounted, public ui::Watchable, public ui::WidgetItem {
 public:
  explicit PageItemNode(WidgetKind kind, Style style = {});
  ~PageItemNode() override;

  // The tree

  // The new node gets its widget at the next refresh.
  PageItemNode& AppendChild(WidgetKind kind, Style style = {});
  void Remove();
  void RemoveChildren();
  // Takes the node out of its tree but leaves its widgets on screen, as a mere picture, for as long as it is held.
  void Retire();

  WidgetKind GetWidgetKind() const { return widgetKind_; }
  PageItemNode* GetParent() const { return parent_; }
  PageItemNode& GetRoot();
  const std::vector<ui::Ref<PageItemNode>>& GetChildren() const { return children_; }

  // The first node of the subtree with that id. The second form is for an id that the layout table is known to have.
  PageItemNode* Find(LayoutId id);
  PageItemNode& operator[](LayoutId id) { return *Find(id); }

  // What it shows and does

  // Adds attributes, in design pixels, over those that the node has. A widget takes them at once.
  PageItemNode& Restyle(Style style);
  PageItemNode& Restyle(std::initializer_list<ui::AttributeRecord> style) { return Restyle(Style(style)); }

  // Shorthands for the record. A widget takes the value at once.
  PageItemNode& ShowValue(ValueKind kind, std::function<ui::WidgetValue()> value);
  PageItemNode& ShowText(std::function<std::u16string()> text) { return ShowValue(ValueKind::Text, std::move(text)); }
  PageItemNode& SetText(std::u16string text);
  // Follows the language.
  PageItemNode& SetText(Str text);
  // For a list box or drop-down list.
  PageItemNode& SetOptions(std::vector<std::u16string> options, size_t selected = 0);
  // Follows the language.
  PageItemNode& SetOptions(std::vector<Str> options, size_t selected = 0);
  PageItemNode& OnClick(std::function<void()> action);

  // The widget

  // Makes the widgets that the subtree lacks, and brings all of them up to date. A root goes under the root control;
  // any other node waits until its parent has a widget.
  void Refresh();
  // The widget may show something else than it was last given, such as an edit that was refused.
  void ForgetShownValue() { shownValue_.reset(); }
  void DropPageItemWidgets();
  // Appends the subtree's widgets to the focus list.
  void RegisterFocus();

  // Null until the first refresh.
  ui::CElement* GetElement() const { return element_.get(); }
  template <typename Widget = ui::CWidget>
  Widget* GetWidget() const {
    return element_ ? static_cast<Widget*>(element_->GetOwner()) : nullptr;
  }

  LayoutId layoutId;
  PageItemRecord record;

 private:
  void RefreshSubtree(ui::CElement& container, ui::EnableState inherited);
  void CreateWidget(ui::CElement& container);
  void PushValue();
  void PushItemAccessState(ui::EnableState inherited);
  ui::CElement* GetInnerContainer() const;

  WidgetKind widgetKind_;
  ValueKind valueKind_ = ValueKind::None;
  ui::AttributeList attributes_;

  PageItemNode* parent_ = nullptr;
  std::vector<ui::Ref<PageItemNode>> children_;

  ui::WeakRef<ui::CElement> element_;
  std::optional<ui::WidgetValue> shownValue_;
  std::optional<ui::ValueDomainRecord> shownDomain_;
  std::optional<ui::EnableState> shownAccess_;
};

using PageTree = ui::Ref<PageItemNode>;

}  // namespace pages
