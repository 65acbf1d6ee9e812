// One change of a role's bag, the way the game server makes it: the costs and gains of an action
// are gathered first and checked against the bag the server keeps; only when every cost is met
// are they applied, all at once, and the item-change list that tells the client goes out.
//
//   Ledger l(world, role);
//   if (!l.Pay(CannedWorld::kGold, 5000) || !l.Take(uid, 1)) return call.Refuse(l.refusal());
//   l.Give(431, 2);
//   auto changes = l.Commit();          // applied to role.Info; counted for tasks and achievements
//
// Costs are Del entries and gains Add entries of the list (the client applies Adds before Dels,
// so an entry is never taken and given back under one uid). Loop thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/logic/logic_ser.h"

namespace devserver {

class CannedWorld;
struct StoredRole;

// "itemId#count" of a design-table cell; nothing for another form or a count below 1.
std::optional<std::pair<int32_t, int64_t>> ItemCell(std::string_view cell);

class Ledger {
 public:
  // now: seconds since 1970, the send time of the mails a commit may bring (0: the role's
  // login time).
  Ledger(const CannedWorld& world, StoredRole& role, int64_t now = 0);

  // Costs; false once the bag holds too little for what was asked so far (the refusal text of
  // the first shortage stays in refusal(), e.g. "金币不足", "元宝不足", "<item name>不足").
  bool Pay(int32_t itemId, int64_t count);
  bool PayCell(std::string_view cell, int64_t times = 1);
  bool PayCells(const std::vector<std::string>& cells, int64_t times = 1);
  // Count pieces of the bag entry with this uid (equipment: the whole piece); "物品不存在" when
  // the bag has no such entry, "数量不足" when it holds fewer.
  bool Take(int64_t itemUid, int64_t count);

  // Gains: new entries with uids of the role; equipment comes as pieces of the given quality.
  void Give(int32_t itemId, int64_t count, int32_t star = 1);
  void GiveCell(std::string_view cell, int64_t times = 1);
  void GiveCells(const std::vector<std::string>& cells, int64_t times = 1);
  // A whole entry as it is (its uid, quality and holes), e.g. one coming back from the warehouse.
  void GiveEntry(const std::shared_ptr<LogicSer::Item>& entry);

  bool ok() const { return refusal_.empty(); }
  const std::string& refusal() const { return refusal_; }
  bool empty() const { return changes_.empty(); }
  // The bag entry with this uid, or null.
  std::shared_ptr<LogicSer::Item> Entry(int64_t itemUid) const;
  // How much of the item the bag holds (the sum over its entries).
  int64_t Held(int32_t itemId) const;

  // Applies the changes to the role (when every cost was met), counts the gains for the role's
  // tasks and achievements and the ingots taken as spent (mailing the spending steps reached). Returns the item-change list (empty after a refusal) and, in
  // *levels, the levels the experience gave.
  std::vector<std::shared_ptr<LogicSer::Item>> Commit(int* levels = nullptr);

 private:
  bool Refuse(std::string text);
  // The mails of the ingot-spending steps (the "Kejin" rows) that the spending since
  // spentBefore reached, each once: a step is reached when the total first comes to its Spend.
  void MailSpendingSteps(int64_t spentBefore);

  const CannedWorld& world_;
  StoredRole& role_;
  std::vector<std::shared_ptr<LogicSer::Item>> changes_;
  std::map<int32_t, int64_t> paidById_;
  std::map<int64_t, int64_t> takenByUid_;
  std::string refusal_;
  int64_t now_ = 0;
};

}  // namespace devserver
