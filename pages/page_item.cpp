#include "pages/page_item.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "pages/item_events.h"
#include "pages/screen_stack.h"
#include "pages/widget_factory.h"
#include "ui/desktop.h"

namespace efi {

// Lets two widget values be compared.
static bool operator==(const Time& a, const Time& b) { return SameBytes(BytesOf(a), BytesOf(b)); }

}  // namespace efi

namespace pages {

PageItemNode::PageItemNode(WidgetKind kind, Style style) : widgetKind_(kind) { Restyle(style); }

PageItemNode::~PageItemNode() {
  DropPageItemWidgets();
  for (const PageTree& child : children_) child->parent_ = nullptr;
}

PageItemNode& PageItemNode::AppendChild(WidgetKind kind, Style style) {
  PageItemNode& child = *children_.emplace_back(ui::MakeRef<PageItemNode>(kind, style));
  child.parent_ = this;
  return child;
}

void PageItemNode::Remove() {
  const PageTree self(this);
  DropPageItemWidgets();
  Retire();
}

void PageItemNode::Retire() {
  const PageTree self(this);
  if (parent_) std::erase(std::exchange(parent_, nullptr)->children_, self);
}

void PageItemNode::RemoveChildren() {
  const ui::LayoutBatch batch;
  for (const PageTree& child : std::exchange(children_, {})) {
    child->parent_ = nullptr;
    child->DropPageItemWidgets();
  }
}

PageItemNode& PageItemNode::GetRoot() { return parent_ ? parent_->GetRoot() : *this; }

PageItemNode* PageItemNode::Find(LayoutId id) {
  if (layoutId == id) return this;
  for (const PageTree& child : children_) {
    if (PageItemNode* found = child->Find(id)) return found;
  }
  return nullptr;
}

PageItemNode& PageItemNode::Restyle(Style style) {
  for (const ui::AttributeRecord& attribute : style) {
    const auto sameId = [&](const ui::AttributeRecord& held) { return held.id == attribute.id; };
    std::erase_if(attributes_, sameId);
    attributes_.push_back(ui::ScaleToScreen(attribute));
  }
  if (ui::CWidget* widget = GetWidget()) widget->ApplyAttributes(attributes_);
  return *this;
}

PageItemNode& PageItemNode::ShowValue(ValueKind kind, std::function<ui::WidgetValue()> value) {
  valueKind_ = kind;
  record.value = std::move(value);
  PushValue();
  return *this;
}

PageItemNode& PageItemNode::SetText(std::u16string text) {
  return ShowText([text = std::move(text)] { return text; });
}

PageItemNode& PageItemNode::SetText(Str text) {
  return ShowText([text] { return engine::GetHiiString(text); });
}

PageItemNode& PageItemNode::SetOptions(std::vector<std::u16string> options, size_t selected) {
  record.domain = [list = ui::OptionList{std::move(options)}] { return list; };
  ForgetShownValue();
  return ShowValue(ValueKind::Option, [selected] { return uint64_t{selected}; });
}

PageItemNode& PageItemNode::SetOptions(std::vector<Str> options, size_t selected) {
  record.domain = [options = std::move(options)] {
    ui::OptionList list;
    for (const Str option : options) list.options.push_back(engine::GetHiiString(option));
    return list;
  };
  ForgetShownValue();
  return ShowValue(ValueKind::Option, [selected] { return uint64_t{selected}; });
}

PageItemNode& PageItemNode::OnClick(std::function<void()> action) {
  record.onActivate = [action = std::move(action)](const ui::WidgetEvent&) { action(); };
  return *this;
}

ui::CElement* PageItemNode::GetInnerContainer() const {
  ui::CWidget* widget = GetWidget();
  return widget ? &widget->GetInnerContainer() : GetElement();
}

void PageItemNode::Refresh() {
  ui::CElement* container = parent_ ? parent_->GetInnerContainer() : &ui::GetRootElement();
  if (!container) return;
  const ui::LayoutBatch batch;
  RefreshSubtree(*container,
                 parent_ ? parent_->shownAccess_.value_or(ui::EnableState::Normal) : ui::EnableState::Normal);
}

void PageItemNode::RefreshSubtree(ui::CElement& container, ui::EnableState inherited) {
  if (!element_) CreateWidget(container);
  PushItemAccessState(inherited);
  // What cannot be seen is not asked for its value, which for a question may even change it.
  if (shownAccess_ != ui::EnableState::Hidden) PushValue();
  ui::CElement* inner = GetInnerContainer();
  for (size_t i = 0; inner && i < children_.size(); ++i) children_[i]->RefreshSubtree(*inner, *shownAccess_);
}

void PageItemNode::CreateWidget(ui::CElement& container) {
  element_ = &CreateWidgetForItem(widgetKind_, container);
  shownValue_.reset();
  shownDomain_.reset();
  shownAccess_.reset();
  ui::CWidget* widget = GetWidget();
  if (!widget) return;
  widget->SetItem(this);
  widget->SetWidgetInteractive(TakesFocus(widgetKind_));
  widget->ApplyAttributes(attributes_);
  if (record.ReportsEvents() || !parent_) {
    widget->SetCallback([node = ui::WeakRef(this)](ui::WidgetItem*, ui::WidgetEvent& event) {
      if (node) ItemEventCallback(*node, event);
    });
  }
}

void PageItemNode::PushValue() {
  ui::CWidget* widget = GetWidget();
  if (!widget) return;
  widget->SetValueKind(valueKind_);
  if (record.domain) {
    ui::ValueDomainRecord domain = record.domain();
    if (domain != shownDomain_) {
      widget->SetValueDomain(shownDomain_.emplace(std::move(domain)));
      ForgetShownValue();
    }
  }
  if (record.value) {
    ui::WidgetValue value = record.value();
    if (value != shownValue_) widget->SetValue(shownValue_.emplace(std::move(value)));
  }
}

void PageItemNode::PushItemAccessState(ui::EnableState inherited) {
  const ui::EnableState state = record.access ? std::max(inherited, record.access()) : inherited;
  const auto before = std::exchange(shownAccess_, state);
  ui::CWidget* widget = GetWidget();
  if (before == state || !widget) return;
  widget->SetEnableState(state);
  // A widget that is on screen has its place in the focus list, where it must now be enabled or disabled.
  if (before && &GetRoot() == TopScreen()) widget->RegisterFocus();
}

void PageItemNode::DropPageItemWidgets() {
  if (element_) element_->RemoveFromParent();
  element_ = nullptr;
  // An element that is handling an event outlives its removal, and so would the children's references to it.
  for (const PageTree& child : children_) child->DropPageItemWidgets();
}

void PageItemNode::RegisterFocus() {
  if (ui::CWidget* widget = GetWidget()) widget->RegisterFocus();
  for (const PageTree& child : children_) child->RegisterFocus();
}

}  // namespace pages
