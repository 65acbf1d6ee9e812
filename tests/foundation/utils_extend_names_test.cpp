/*
 * Checks the name tables and the random and unique number helpers. The tables are pinned by
 * counts, by runs of neighbouring items and by their repeated entries, so an item lost, added or
 * moved is likely to show up. Random results are checked by range or length, since their exact
 * values are not fixed here.
 */
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/host/utils_extend_names.h"

namespace {

using namespace UtilsExtend;

// Number of characters (code points) of a UTF-8 text.
size_t Chars(std::string_view s) {
  size_t n = 0;
  // UTF-8 continuation bytes have 10 as their top two bits, so only the first byte of each
  // character is counted: "赵" has three bytes and adds one.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(NamesTest, NameListsKeepTheirShape) {
  // The set merges repeated surnames; the list itself is longer, as the index 567 read below
  // shows.
  std::set<std::string_view> surnames(firName.begin(), firName.end());
  EXPECT_EQ(surnames.size(), 499u);
  for (auto e : firName) EXPECT_EQ(Chars(e), 1u) << e;
  const char* start[] = {"赵", "钱", "孙", "李", "周", "吴", "郑", "王"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(firName[i], start[i]);
  const char* end[] = {"百", "家", "姓", "终"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(firName[564 + i], end[i]);
  for (const char* form : {"於", "鬱", "卻"}) EXPECT_TRUE(surnames.count(form)) << form;

  // The sum fixes the list at 400 items. All ten longer items stand in the tail below, and "圣," is
  // one of them because its comma counts as a character.
  int one = 0, two = 0;
  for (auto e : secondName) (Chars(e) == 1 ? one : two) += 1;
  EXPECT_EQ(one, 390);
  EXPECT_EQ(two, 10);
  const char* men[] = {"伟", "刚", "勇", "毅", "俊", "峰", "强", "军", "平", "保"};
  for (size_t i = 0; i < std::size(men); ++i) EXPECT_EQ(secondName[i], men[i]) << i;
  // The run of phrase fragments that ends the list, in order.
  const char* tail[] = {"儿", "翠", "烟", "小", "轩", "权", "力", "王", "至善", "留", "风", "水", "蓝", "西",
                        "管", "凯撒", "大家", "多", "久", "圣,", "诞", "节", "卡", "上", "课", "考", "试", "单",
                        "卡", "秋水", "胜", "成", "者", "为", "败", "寇", "涓", "细", "流", "莫人", "莫愁", "峰",
                        "封", "凤", "锋", "丰", "三丰", "斯", "丝润", "皇", "荒", "晃", "凰", "源", "晁阳"};
  // Counted from the end: 400 items less the 55 of the tail start the comparison at index 345.
  const size_t from = secondName.size() - std::size(tail);
  for (size_t i = 0; i < std::size(tail); ++i) EXPECT_EQ(secondName[from + i], tail[i]) << from + i;
  const char* women[] = {"秀", "娟", "英", "华", "慧", "巧", "美", "娜", "静"};
  auto firstWoman = std::find(secondName.begin(), secondName.end(), "秀");
  ASSERT_NE(firstWoman, secondName.end());
  for (size_t i = 0; i < std::size(women); ++i) EXPECT_EQ(firstWoman[i], women[i]) << i;
  // The surnames of two characters stand split, in the primer's order.
  auto wanqi = std::find(firName.begin(), firName.end(), "俟");
  ASSERT_NE(wanqi, firName.end());
  const char* split[] = {"万", "俟", "司", "马", "上", "官", "欧", "阳"};
  // The search lands on the second half of the first pair, so the comparison starts one item
  // before it. The cast keeps that index signed; in size_t, 0 - 1 would wrap round.
  for (size_t i = 0; i < std::size(split); ++i) EXPECT_EQ(wanqi[static_cast<long>(i) - 1], split[i]) << i;
  // Only these items occur twice.
  std::multiset<std::string_view> given(secondName.begin(), secondName.end());
  std::set<std::string_view> twice;
  for (auto e : given)
    if (given.count(e) > 1) twice.insert(e);
  EXPECT_EQ(twice, (std::set<std::string_view>{"峰", "力", "胜", "成", "风", "翠", "凤", "蓝", "卡"}));
}

TEST(NamesTest, RandomNamesAreASurnameAndAGivenItem) {
  // A fixed seed makes the 2000 draws repeatable.
  SeedRandom(7);
  for (int i = 0; i < 2000; ++i) {
    std::string name = RandomName();
    size_t n = Chars(name);
    bool comma = name.ends_with(",");
    EXPECT_TRUE(n >= 2 && n <= (comma ? 4u : 3u)) << name;
  }
}

TEST(NamesTest, DrawsAndNumbers) {
  for (int i = 0; i < 1000; ++i) {
    int v = RandomRange(3, 6);
    // The integer form leaves out its upper bound, so only 3, 4 and 5 may come; the float form
    // allows both ends.
    EXPECT_TRUE(v >= 3 && v < 6);
    float f = RandomRange(0.1f, 0.5f);
    EXPECT_TRUE(f >= 0.1f && f <= 0.5f);
  }
  // An empty range gives back its lower bound.
  EXPECT_EQ(RandomRange(4, 4), 4);

  // 1001 first in the process (no other test draws these), then one more each time.
  int64_t first = CreateUniqueLong();
  // A lower bound rather than equality, so the test also holds when it is repeated within one
  // process.
  EXPECT_GE(first, 1001);
  EXPECT_EQ(CreateUniqueLong(), first + 1);

  // The last digits of the seconds and the second number are joined as decimal text without
  // padding: 123 and 45 give 12345, 023 and 9998 give 239998.
  EXPECT_EQ(TimestampFrom(1700000123, 45), 12345);
  EXPECT_EQ(TimestampFrom(1700000123, 0), 1230);
  EXPECT_EQ(TimestampFrom(1700000023, 9998), 239998);
  for (int i = 0; i < 100; ++i) {
    int32_t t = GetTimestamp();
    EXPECT_TRUE(t >= 0 && t < 10000000) << t;
  }
  EXPECT_NE(UUID(), UUID());
  EXPECT_GT(UUID(), 0);  // the version nibble sits in the top byte
}

}  // namespace
