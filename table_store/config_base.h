#pragma once
// Row base and table containers of the design-table store.
//
// Every design-table row class derives from PlanTable::ConfigBase and is a plain record: public
// columns, no virtual operations, set once by its table builder and read afterwards. A builder
// fills one ConfigTable with rows in their listed order and adds it to the TableMap under the
// row class's simple name. Rows are owned by their table and live as long as it does.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <unordered_map>
#include <vector>

namespace PlanTable {

class ConfigBase {
 public:
  int32_t Id = 0;
};

// One design table: rows kept in the order they were added, found by Id.
//
// The rows of a table lie together in blocks of row objects (one block of the capacity given at
// Make, more only if a builder adds beyond it) and are never moved once added, so references
// and pointers to them stay valid as long as the table. Ids are found through a flat
// open-addressing index of row positions. Copies of a table share its rows.
class ConfigTable {
 public:
  ConfigTable(std::string name, std::type_index rowType, std::size_t capacity);

  template <class T>
  static ConfigTable Make(std::string name, std::size_t capacity) {
    return ConfigTable(std::move(name), std::type_index(typeid(T)), capacity);
  }

  // Adds a row (copied, or moved when given as an rvalue, straight into its place); a second row
  // with the same Id is a build error (std::logic_error).
  template <class T>
  const T& Add(const T& row) {
    return AddRow<T>(row);
  }
  template <class T>
    requires(!std::is_reference_v<T>)
  const T& Add(T&& row) {
    return AddRow<T>(std::move(row));
  }

  // Adds a row of T with this Id and its other columns at their defaults, made in its place,
  // for the builder to fill before the table is used (a large row is then never moved). The Id
  // must stay as it is. A repeated Id is a build error (std::logic_error).
  template <class T>
  T& Emplace(int32_t id) {
    static_assert(std::is_base_of_v<ConfigBase, T>, "a table row derives from ConfigBase");
    if (std::type_index(typeid(T)) != rowType_) [[unlikely]] CheckType(std::type_index(typeid(T)));
    const std::size_t slot = ReserveId(id);
    if (!store_) store_ = std::make_shared<RowBlocks<T>>(capacity_);
    T& ref = static_cast<RowBlocks<T>&>(*store_).Append();
    ref.Id = id;
    Commit(slot, id, std::shared_ptr<const ConfigBase>(store_, &ref));
    return ref;
  }

  const std::string& Name() const { return name_; }
  std::type_index RowType() const { return rowType_; }
  std::size_t Count() const { return rows_.size(); }

  // Null when no row has this Id.
  const ConfigBase* Find(int32_t id) const;

  // Typed access; null on a miss or when T is not this table's row class.
  template <class T>
  const T* Get(int32_t id) const {
    if (std::type_index(typeid(T)) != rowType_) return nullptr;
    return static_cast<const T*>(Find(id));
  }

  // All rows in build order; each handle shares the ownership of the table's rows.
  const std::vector<std::shared_ptr<const ConfigBase>>& Rows() const { return rows_; }

  template <class T>
  std::vector<const T*> List() const {
    std::vector<const T*> out;
    if (std::type_index(typeid(T)) != rowType_) return out;
    out.reserve(rows_.size());
    for (const auto& r : rows_) out.push_back(static_cast<const T*>(r.get()));
    return out;
  }

 private:
  template <class T, class R>
  const T& AddRow(R&& row) {
    static_assert(std::is_base_of_v<ConfigBase, T>, "a table row derives from ConfigBase");
    if (std::type_index(typeid(T)) != rowType_) [[unlikely]] CheckType(std::type_index(typeid(T)));
    const std::size_t slot = ReserveId(row.Id);  // throws before anything is added
    if (!store_) store_ = std::make_shared<RowBlocks<T>>(capacity_);
    const T& ref = static_cast<RowBlocks<T>&>(*store_).Append(std::forward<R>(row));
    Commit(slot, ref.Id, std::shared_ptr<const ConfigBase>(store_, &ref));
    return ref;
  }

  struct RowStore {
    virtual ~RowStore() = default;
  };
  // Row objects in blocks that never move: the first of the table's capacity, then half as
  // many again each time one is full.
  template <class T>
  struct RowBlocks final : RowStore {
    struct Block {
      T* rows;
      std::size_t used;
      std::size_t capacity;
    };
    explicit RowBlocks(std::size_t capacity) : next(capacity ? capacity : 16) {}
    ~RowBlocks() override {
      for (Block& b : blocks) {
        std::destroy_n(b.rows, b.used);
        std::allocator<T>().deallocate(b.rows, b.capacity);
      }
    }
    template <class... A>
    T& Append(A&&... args) {
      if (blocks.empty() || blocks.back().used == blocks.back().capacity) {
        blocks.reserve(blocks.size() + 1);
        blocks.push_back({std::allocator<T>().allocate(next), 0, next});
        next = next / 2 + 16;
      }
      Block& b = blocks.back();
      T* added = std::construct_at(b.rows + b.used, std::forward<A>(args)...);
      ++b.used;
      return *added;
    }
    std::vector<Block> blocks;
    std::size_t next;
  };

  void CheckType(std::type_index t) const;
  // The index slot for a new row of this id; throws when the id is already there.
  std::size_t ReserveId(int32_t id);
  void Commit(std::size_t slot, int32_t id, std::shared_ptr<const ConfigBase> row);
  void GrowIndex();

  std::string name_;
  std::type_index rowType_;
  std::size_t capacity_;
  std::shared_ptr<RowStore> store_;
  std::vector<std::shared_ptr<const ConfigBase>> rows_;
  // Open addressing with linear probing: slot = row position + 1, 0 = empty; a power of two of
  // slots, at most half of them in use.
  struct Slot {
    int32_t id;
    uint32_t row;
  };
  std::vector<Slot> index_;
};

// The store's table map: table name -> table, in the order the tables were added.
class TableMap {
 public:
  // A second table under the same name is a build error (std::logic_error).
  ConfigTable& Add(ConfigTable table);
  const ConfigTable* Find(const std::string& name) const;
  std::size_t Count() const { return tables_.size(); }
  // Table names in the order they were added.
  std::vector<std::string> Names() const;

 private:
  std::vector<std::unique_ptr<ConfigTable>> tables_;
  std::unordered_map<std::string, ConfigTable*> byName_;
};

}  // namespace PlanTable
