// Keeps the list of the conditions around the op that a recursive walk has reached.
#pragma once

#include <vector>

#include "forms/tables/op_accessors.h"

namespace forms {

// If `op` is a condition, it is the innermost of `conditions` while this object lives.
class [[nodiscard]] ConditionScope {
 public:
  ConditionScope(std::vector<IfrOp>& conditions, IfrOp op) : conditions_(conditions), entered_(IsConditionOp(op)) {
    if (entered_) conditions_.push_back(op);
  }
  ConditionScope(const ConditionScope&) = delete;
  ~ConditionScope() {
    if (entered_) conditions_.pop_back();
  }

 private:
  std::vector<IfrOp>& conditions_;
  bool entered_;
};

}  // namespace forms
