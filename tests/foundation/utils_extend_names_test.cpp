#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/host/utils_extend_names.h"

namespace {

using namespace UtilsExtend;

// Number of characters (code points) of a UTF-8 text.
size_t Chars(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(NamesTest, NameListsKeepTheirShape) {
  std::set<std::string_view> surnames(firName.begin(), firName.end());
  EXPECT_EQ(surnames.size(), 499u);
  for (auto e : firName) EXPECT_EQ(Chars(e), 1u) << e;
  const char* start[] = {"赵", "钱", "孙", "李", "周", "吴", "郑", "王"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(firName[i], start[i]);
  const char* end[] = {"百", "家", "姓", "终"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(firName[564 + i], end[i]);
  for (const char* form : {"於", "鬱", "卻"}) EXPECT_TRUE(surnames.count(form)) << form;

  int one = 0, two = 0;
  for (auto e : secondName) (Chars(e) == 1 ? one : two) += 1;
  EXPECT_EQ(one, 390);
  EXPECT_EQ(two, 10);
  EXPECT_EQ(secondName.front(), "伟");
  EXPECT_EQ(secondName.back(), "晁阳");
  // Only these items occur twice.
  std::multiset<std::string_view> given(secondName.begin(), secondName.end());
  std::set<std::string_view> twice;
  for (auto e : given)
    if (given.count(e) > 1) twice.insert(e);
  EXPECT_EQ(twice, (std::set<std::string_view>{"峰", "力", "胜", "成", "风", "翠", "凤", "蓝", "卡"}));
}

TEST(NamesTest, RandomNamesAreASurnameAndAGivenItem) {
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
    EXPECT_TRUE(v >= 3 && v < 6);
    float f = RandomRange(0.1f, 0.5f);
    EXPECT_TRUE(f >= 0.1f && f <= 0.5f);
  }
  EXPECT_EQ(RandomRange(4, 4), 4);

  // 1001 first in the process (no other test draws these), then one more each time.
  int64_t first = CreateUniqueLong();
  EXPECT_GE(first, 1001);
  EXPECT_EQ(CreateUniqueLong(), first + 1);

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
