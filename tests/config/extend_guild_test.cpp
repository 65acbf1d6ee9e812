/*
 * Checks the guild member ordering: GuildPoint turns rank and presence into one integer key, and
 * SortGuildPerson arranges members by descending key, with null entries last.
 */
#include "config/extend_guild.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using LogicSer::GuildPersonType;

std::shared_ptr<LogicSer::GuildPerson> Person(const char* name, GuildPersonType type, bool online,
                                              int64_t secondsOffline = 0) {
  auto p = std::make_shared<LogicSer::GuildPerson>();
  p->Name = std::string(name);
  p->TypeOfPerson = type;
  p->Online = online;
  p->LastOnlineTime = secondsOffline;
  return p;
}

TEST(GuildOrder, KeysByRankAndPresence) {
  struct Case {
    GuildPersonType type;
    bool online;
    int64_t offline;
    int32_t key;
  };
  // Presence shifts a key without crossing ranks: an offline Officer has 100, still above an
  // online Member's 50. An offline Member gets the negated offline time, as does the undefined
  // rank 7. In the last row, 2^32 + 3 is cut to 3 and gives -3.
  const Case cases[] = {
      {GuildPersonType::GuilderPlus, false, 99, 1000}, {GuildPersonType::GuilderFu, true, 0, 600},
      {GuildPersonType::GuilderFu, false, 9, 500},     {GuildPersonType::Officer, true, 0, 200},
      {GuildPersonType::Officer, false, 9, 100},       {GuildPersonType::Member, true, 9, 50},
      {GuildPersonType::Member, false, 100, -100},     {static_cast<GuildPersonType>(7), false, 5, -5},
      // Only the low 32 bits count.
      {GuildPersonType::Member, false, (int64_t{1} << 32) + 3, -3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Extend::GuildPoint(*Person("x", c.type, c.online, c.offline)), c.key) << c.key;
  }
}

TEST(GuildOrder, SortIsStableAndDescending) {
  std::vector<std::shared_ptr<LogicSer::GuildPerson>> list = {
      Person("m1", GuildPersonType::Member, true),
      Person("officer", GuildPersonType::Officer, false, 50),
      Person("m100", GuildPersonType::Member, false, 100),
      Person("leader", GuildPersonType::GuilderPlus, false, 7),
      Person("m10", GuildPersonType::Member, false, 10),
      Person("m2", GuildPersonType::Member, true),
      nullptr,
  };
  // m1 and m2 both score 50 and keep their input order, while m10 at -10 comes before m100 at
  // -100, so the shorter absence ranks higher.
  Extend::SortGuildPerson(list);
  std::vector<std::string> names;
  // The null entry stays in the sorted list, so it must be tested before its name is read.
  for (const auto& p : list) names.push_back(p ? std::string(std::string_view(p->Name)) : "null");
  EXPECT_EQ(names, (std::vector<std::string>{"leader", "officer", "m1", "m2", "m10", "m100", "null"}));
}

}  // namespace
