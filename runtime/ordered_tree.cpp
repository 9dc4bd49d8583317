// The out-of-line part of std::map and std::set: stepping, linking and unlinking. The headers only search, so any
// balanced binary tree will do. This one is a treap whose priorities are a hash of the nodes' addresses, which takes
// a fraction of the code of a red-black tree.
//
// The header node points to the root as its parent and to the first and last node as its children. It is the only
// red node.
#include <cstdint>
#include <map>

namespace {

using Node = std::_Rb_tree_node_base;
using Side = Node* Node::*;

constexpr Side kLeft = &Node::_M_left;
constexpr Side kRight = &Node::_M_right;

bool IsHeader(const Node* node) { return node->_M_color == std::_S_red; }

uint64_t Priority(const Node* node) {
  constexpr uint64_t kMixer = 0x9E3779B97F4A7C15;
  const uint64_t mixed = reinterpret_cast<uintptr_t>(node) * kMixer;
  return (mixed ^ mixed >> 32) * kMixer;
}

Node* Step(const Node* node, Side forward, Side backward) {
  if (IsHeader(node)) return node->*backward;
  if (Node* next = node->*forward) {
    while (next->*backward) next = next->*backward;
    return next;
  }
  while (!IsHeader(node->_M_parent) && node == node->_M_parent->*forward) node = node->_M_parent;
  return node->_M_parent;
}

Node*& LinkTo(const Node* node) {
  Node* parent = node->_M_parent;
  if (IsHeader(parent)) return parent->_M_parent;
  return parent->_M_left == node ? parent->_M_left : parent->_M_right;
}

// Rotates a node into its parent's place.
void Lift(Node* node) {
  Node* parent = node->_M_parent;
  const Side side = parent->_M_left == node ? kLeft : kRight;
  const Side other = side == kLeft ? kRight : kLeft;
  LinkTo(parent) = node;
  node->_M_parent = parent->_M_parent;
  parent->*side = node->*other;
  if (parent->*side) (parent->*side)->_M_parent = parent;
  node->*other = parent;
  parent->_M_parent = node;
}

}  // namespace

namespace std {

Node* _Rb_tree_increment(Node* node) noexcept { return Step(node, kRight, kLeft); }
Node* _Rb_tree_decrement(Node* node) noexcept { return Step(node, kLeft, kRight); }
const Node* _Rb_tree_increment(const Node* node) noexcept { return Step(node, kRight, kLeft); }
const Node* _Rb_tree_decrement(const Node* node) noexcept { return Step(node, kLeft, kRight); }

void _Rb_tree_insert_and_rebalance(bool asLeft, Node* node, Node* parent, Node& header) noexcept {
  *node = {_S_black, parent, nullptr, nullptr};
  if (parent == &header) {
    header._M_parent = header._M_left = header._M_right = node;
    return;
  }
  const Side side = asLeft ? kLeft : kRight;
  parent->*side = node;
  if (header.*side == parent) header.*side = node;
  while (node->_M_parent != &header && Priority(node) > Priority(node->_M_parent)) Lift(node);
}

Node* _Rb_tree_rebalance_for_erase(Node* node, Node& header) noexcept {
  if (header._M_left == node) header._M_left = Step(node, kRight, kLeft);
  if (header._M_right == node) header._M_right = Step(node, kLeft, kRight);
  while (node->_M_left && node->_M_right) {
    Lift(Priority(node->_M_left) > Priority(node->_M_right) ? node->_M_left : node->_M_right);
  }
  Node* child = node->_M_left ? node->_M_left : node->_M_right;
  LinkTo(node) = child;
  if (child) child->_M_parent = node->_M_parent;
  return node;
}

}  // namespace std
