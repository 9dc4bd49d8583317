// The one test of whether a list holds a value, for lists that are not kept sorted.
#pragma once

#include <algorithm>
#include <iterator>

namespace engine {

template <typename List, typename Value>
constexpr bool Contains(const List& list, const Value& value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

}  // namespace engine
