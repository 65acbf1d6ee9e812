#pragma once

#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Serializer {

// A dictionary field of a protocol record. Entries keep the order of first insertion: setting a
// key that is already present replaces its value in place, a new key goes after the others, and
// erasing keeps the order of the rest. Keys must not be changed through the iterators.
//
// Small maps are searched linearly; past kLinearLimit entries a hash index is kept, so a map of
// many entries read from the wire costs linear time, not quadratic.
template <class K, class V>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& e : entries) Set(e.first, e.second);
  }

  size_t size() const { return mEntries.size(); }
  bool empty() const { return mEntries.empty(); }
  void clear() {
    mEntries.clear();
    mIndex.clear();
  }
  void reserve(size_t n) { mEntries.reserve(n); }

  iterator begin() { return mEntries.begin(); }
  iterator end() { return mEntries.end(); }
  const_iterator begin() const { return mEntries.begin(); }
  const_iterator end() const { return mEntries.end(); }

  // Replacing insertion.
  V& Set(const K& key, V value) {
    if (V* found = Find(key)) {
      *found = std::move(value);
      return *found;
    }
    return Append(key, std::move(value));
  }
  V& operator[](const K& key) {
    if (V* found = Find(key)) return *found;
    return Append(key, V{});
  }
  V* Find(const K& key) {
    size_t i = IndexOf(key);
    return i == npos ? nullptr : &mEntries[i].second;
  }
  const V* Find(const K& key) const {
    size_t i = IndexOf(key);
    return i == npos ? nullptr : &mEntries[i].second;
  }
  bool Contains(const K& key) const { return IndexOf(key) != npos; }
  V& at(const K& key) {
    if (V* found = Find(key)) return *found;
    throw std::out_of_range("OrderedMap::at: no such key");
  }
  const V& at(const K& key) const {
    if (const V* found = Find(key)) return *found;
    throw std::out_of_range("OrderedMap::at: no such key");
  }
  // Returns the number of entries removed (0 or 1).
  size_t Erase(const K& key) {
    size_t i = IndexOf(key);
    if (i == npos) return 0;
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(i));
    if (!mIndex.empty()) Reindex();
    return 1;
  }

  // Same entries in the same order.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.mEntries == b.mEntries; }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  static constexpr size_t kLinearLimit = 16;

  size_t IndexOf(const K& key) const {
    if (mEntries.size() <= kLinearLimit) {
      for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].first == key) return i;
      return npos;
    }
    auto it = mIndex.find(key);
    return it == mIndex.end() ? npos : it->second;
  }
  V& Append(const K& key, V value) {
    mEntries.emplace_back(key, std::move(value));
    if (mEntries.size() > kLinearLimit) {
      if (mIndex.empty()) Reindex();
      else mIndex.emplace(key, mEntries.size() - 1);
    }
    return mEntries.back().second;
  }
  void Reindex() {
    mIndex.clear();
    if (mEntries.size() <= kLinearLimit) return;
    for (size_t i = 0; i < mEntries.size(); ++i) mIndex.emplace(mEntries[i].first, i);
  }

  std::vector<value_type> mEntries;
  std::unordered_map<K, size_t> mIndex;
};

}  // namespace Serializer
