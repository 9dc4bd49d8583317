// Where state lives. A module keeps its state in one struct, made on first use, so that there is no order of static
// construction to get wrong and everything can be taken down again: after a failed entry, and between tests.
#pragma once

#include <memory>
#include <utility>

namespace state_detail {
struct Registration {
  void (*drop)();
  Registration* earlier = nullptr;
};
void Register(Registration& registration);

template <typename T>
struct Holder {
  // The state stays reachable while it is destroyed, since its members may look each other up through it.
  static void Drop() {
    delete instance;
    instance = nullptr;
  }
  static inline T* instance = nullptr;
  static inline Registration registration{Drop};
};
}  // namespace state_detail

template <typename T>
T& ModuleState() {
  using Holder = state_detail::Holder<T>;
  if (!Holder::instance) [[unlikely]] {
    Holder::instance = new T();
    state_detail::Register(Holder::registration);
  }
  return *Holder::instance;
}

// Destroys every module's state, the newest first.
void DropModuleStates();

// An interface that a lower room declares and calls, and that the wiring binds to something above it.
template <typename Interface>
class Seam {
 public:
  template <typename Implementation, typename... Arguments>
  static Implementation& Bind(Arguments&&... arguments) {
    auto* implementation = new Implementation(std::forward<Arguments>(arguments)...);
    ModuleState<Seam>().bound_.reset(implementation);
    return *implementation;
  }
  static void Unbind() { ModuleState<Seam>().bound_.reset(); }

  // Null while nothing is bound.
  static Interface* Get() { return ModuleState<Seam>().bound_.get(); }

 private:
  std::unique_ptr<Interface> bound_;
};
