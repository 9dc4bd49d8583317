// The out-of-line parts of std::list, the unordered containers and std::shared_ptr.
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

namespace std {

size_t _Hash_bytes(const void* data, size_t size, size_t seed) {
  constexpr size_t kFnvOffset = 0xCBF29CE484222325;
  constexpr size_t kFnvPrime = 0x100000001B3;
  size_t hash = kFnvOffset ^ seed;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * kFnvPrime;
  return hash;
}

// Asked only about other types than the tag itself, and without type information none is equal to it.
bool _Sp_make_shared_tag::_S_eq(const type_info&) noexcept { return false; }

namespace __detail {

size_t _Prime_rehash_policy::_M_next_bkt(size_t atLeast) const {
  if (atLeast == 0) return 1;  // An empty table keeps its one built-in bucket.
  const auto isPrime = [](size_t odd) {
    for (size_t divisor = 3; divisor * divisor <= odd; divisor += 2) {
      if (odd % divisor == 0) return false;
    }
    return true;
  };
  size_t buckets = max<size_t>(atLeast, 3) | 1;
  while (!isPrime(buckets)) buckets += 2;
  _M_next_resize = static_cast<size_t>(static_cast<float>(buckets) * _M_max_load_factor);
  return buckets;
}

pair<bool, size_t> _Prime_rehash_policy::_M_need_rehash(size_t buckets, size_t elements, size_t added) const {
  if (elements + added <= _M_next_resize) return {false, 0};
  return {true, _M_next_bkt(max(_M_bkt_for_elements(elements + added), buckets * _S_growth_factor))};
}

void _List_node_base::_M_hook(_List_node_base* before) noexcept {
  _M_next = before;
  _M_prev = std::exchange(before->_M_prev, this);
  _M_prev->_M_next = this;
}

void _List_node_base::_M_unhook() noexcept {
  _M_prev->_M_next = _M_next;
  _M_next->_M_prev = _M_prev;
}

// Moves [first, last) in front of this node.
void _List_node_base::_M_transfer(_List_node_base* first, _List_node_base* last) noexcept {
  if (this == last) return;
  _List_node_base* tail = last->_M_prev;
  first->_M_prev->_M_next = last;
  last->_M_prev = first->_M_prev;
  first->_M_prev = std::exchange(_M_prev, tail);
  first->_M_prev->_M_next = first;
  tail->_M_next = this;
}

}  // namespace __detail
}  // namespace std
