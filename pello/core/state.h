// Managed state: one value per type, shared by every thread for the life of the application.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace pello {

class StateStore {
 public:
  // Registers `value` as the state of type T. When one is already registered, it stays and
  // `value` is dropped; gives whether `value` was taken.
  template <class T>
  bool manage(T value) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)));
    if (inserted) it->second = std::make_shared<T>(std::move(value));
    return inserted;
  }

  // The registered state of type T, or null. The pointer stays valid for the store's life.
  template <class T>
  T* get() const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace pello
