#include "pages/page_layout.h"

namespace pages {
namespace {

PageItemNode& Describe(PageItemNode& node, const PageLayoutEntry& row) {
  node.layoutId = row.id;
  MoveTo(node, row.place);
  if (row.picture) node.Restyle({{Attribute::NormalPicture, *row.picture}});
  if (row.text) node.SetText(*row.text);
  if (row.hint) node.Restyle({{Attribute::ReportHover, true}}).record.hint = row.hint;
  if (row.action) node.OnClick(row.action);
  return node;
}

}  // namespace

void MoveTo(PageItemNode& node, const Place& place) {
  ui::AttributeList attributes;
  if (place.x) attributes.push_back({Attribute::X, *place.x});
  if (place.y) attributes.push_back({Attribute::Y, *place.y});
  if (place.width) attributes.push_back({Attribute::Width, *place.width});
  if (place.height) attributes.push_back({Attribute::Height, *place.height});
  node.Restyle(attributes);
}

PageItemNode& AppendItem(PageItemNode& parent, const PageLayoutEntry& row) {
  return Describe(parent.AppendChild(row.kind, row.style), row);
}

PageItemNode& AppendLayout(PageItemNode& under, PageLayout layout) {
  std::vector<PageItemNode*> nodes;
  for (const PageLayoutEntry& row : layout) {
    const auto isParent = [&](const PageItemNode* node) { return row.parent && node->layoutId == row.parent; };
    const auto parent = std::find_if(nodes.begin(), nodes.end(), isParent);
    nodes.push_back(&AppendItem(parent == nodes.end() ? under : **parent, row));
  }
  return *nodes.front();
}

PageTree BuildPageTree(PageLayout layout) {
  const PageTree root = ui::MakeRef<PageItemNode>(layout.front().kind, layout.front().style);
  Describe(*root, layout.front());
  if (layout.size() > 1) AppendLayout(*root, layout.subspan(1));
  return root;
}

}  // namespace pages
