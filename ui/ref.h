// Ownership in the toolkit: Ref<T> shares an object, WeakRef<T> watches one that may die first, and a raw pointer
// borrows one for the length of a call (or for as long as its parent in the tree lives).
#pragma once

#include <cstddef>
#include <utility>

namespace ui {

class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  void AddRef() const { ++references_; }
  // Whether more than one reference holds the object.
  bool IsShared() const { return references_ > 1; }
  void Release() const {
    if (--references_ != 0) return;
    // A destructor may hold passing references to its own object; they must not delete it a second time.
    references_ = kDying;
    delete this;
  }

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

 private:
  static constexpr int kDying = 1 << 30;
  mutable int references_ = 0;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.object_) {}
  template <typename U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() {
    if (object_) object_->Release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const Ref&) const = default;

 private:
  T* object_ = nullptr;
};

template <typename T, typename... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

// The base of whatever a WeakRef can point at.
class Watchable {
 public:
  Watchable(const Watchable&) = delete;
  Watchable& operator=(const Watchable&) = delete;

 protected:
  Watchable() = default;
  ~Watchable() { RevokeWeakRefs(); }

  // Makes every WeakRef taken so far null.
  void RevokeWeakRefs() {
    if (life_) life_->alive = false;
    life_ = nullptr;
  }

 private:
  template <typename T>
  friend class WeakRef;

  struct Life final : RefCounted {
    bool alive = true;
  };

  const Ref<Life>& GetLife() const {
    if (!life_) life_ = MakeRef<Life>();
    return life_;
  }

  mutable Ref<Life> life_;
};

// Reads as null once its object is destroyed.
template <typename T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* object) : object_(object) {
    if (object) life_ = static_cast<const Watchable*>(object)->GetLife();
  }

  T* get() const { return life_ && life_->alive ? object_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* object_ = nullptr;
  Ref<Watchable::Life> life_;
};

}  // namespace ui
