// The form of the hook table. The table itself is a constant of the wiring; nothing is registered at run time.
#pragma once

#include <array>
#include <initializer_list>

#include "engine/hooks/hooks.h"

namespace engine {

// The handlers of one hook, in call order.
template <typename Signature>
class HandlerList {
 public:
  constexpr HandlerList() = default;
  constexpr HandlerList(std::initializer_list<Signature*> handlers) {
    for (Signature* handler : handlers) handlers_[count_++] = handler;
  }

  constexpr bool empty() const { return count_ == 0; }
  constexpr auto begin() const { return handlers_.begin(); }
  constexpr auto end() const { return handlers_.begin() + count_; }

 private:
  // A constant table with a longer list does not compile.
  static constexpr size_t kMaxHandlers = 6;

  std::array<Signature*, kMaxHandlers> handlers_{};
  size_t count_ = 0;
};

// A row without handlers silences the hook's default.
struct HookRow {
  Hook hook;
  HandlerList<void()> handlers;
};

struct HookTable {
  std::span<const HookRow> rows{};

  // The hooks with arguments or a result. An empty list runs the default; of several results the last one counts.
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
