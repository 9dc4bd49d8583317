// The form of the hook table. The table itself is a constant of the wiring; nothing is registered at run time.
#pragma once

#include <array>
#include <initializer_list>

#include "engine/hooks/hooks.h"

namespace engine {

// The handlers of one hook, in call order. A list that is not given leaves the hook out of the table, so that its
// default runs; `Nothing()` lists the hook without handlers, so that it runs nothing and gives 0.
template <typename Signature>
class HandlerList {
 public:
  constexpr HandlerList() = default;
  constexpr HandlerList(std::initializer_list<Signature*> handlers) : listed_(true) {
    for (Signature* handler : handlers) handlers_[count_++] = handler;
  }
  static constexpr HandlerList Nothing() {
    HandlerList list;
    list.listed_ = true;
    return list;
  }

  constexpr bool listed() const { return listed_; }
  constexpr bool empty() const { return count_ == 0; }
  constexpr auto begin() const { return handlers_.begin(); }
  constexpr auto end() const { return handlers_.begin() + count_; }

 private:
  // A constant table with a longer list does not compile.
  static constexpr size_t kMaxHandlers = 6;

  std::array<Signature*, kMaxHandlers> handlers_{};
  size_t count_ = 0;
  bool listed_ = false;
};

// A row without handlers silences the hook's default.
struct HookRow {
  Hook hook;
  HandlerList<void()> handlers;
};

struct HookTable {
  std::span<const HookRow> rows{};

  // The hooks with arguments or a result. Of several results the last one counts.
  HandlerList<bool()> postPassword{};                       // 0xFFFF0002; here any true counts.
  HandlerList<KeyAction(const efi::KeyData&)> mapKey{};     // 0xFFFF0007
  HandlerList<void(std::span<char16_t>)> encodePassword{};  // 0xFFFF0014
  HandlerList<ColorScheme()> colorScheme{};                 // 0xFFFF0015
  HandlerList<Status(const VariableSet&, const MessagePopupDescriptor*)> loadDefaults{};  // 0xFFFF001D
  HandlerList<KeyAction(uint32_t)> mapMouseEvent{};                                       // 0xFFFF001F
};

// The rows must outlive the engine.
void UseHookTable(const HookTable& table);

}  // namespace engine
