// A replaceable lookup of assets by name (sprites, clips) that the asset cache installs; without
// one, or when it finds nothing, a fallback is made from the name. Safe from any thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

namespace engine {

template <class T>
class NameResolver {
 public:
  using Lookup = std::function<std::shared_ptr<const T>(std::string_view name)>;
  using Fallback = std::shared_ptr<const T> (*)(std::string_view name);

  explicit NameResolver(Fallback fallback) : fallback_(fallback) {}

  void Set(Lookup lookup) {
    std::lock_guard lock(mutex_);
    lookup_ = std::move(lookup);
  }

  std::shared_ptr<const T> Resolve(std::string_view name) const {
    Lookup lookup;
    {
      std::lock_guard lock(mutex_);
      lookup = lookup_;
    }
    if (lookup)
      if (auto found = lookup(name)) return found;
    return fallback_(name);
  }

 private:
  mutable std::mutex mutex_;
  Lookup lookup_;
  Fallback fallback_;
};

}  // namespace engine
