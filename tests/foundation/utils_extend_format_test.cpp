/*
 * Checks the helpers that turn durations, numbers, colours and timestamps into display text, and a
 * few that read such text back. The tests mostly walk a table of inputs with exact expected texts
 * and print the input on failure, so the broken row can be found at once. The number and markup
 * formatters need no setup. Helpers that ask for the current time read the wall clock set through
 * the harness, and those that work in local time run under a zone held by a ZoneScope.
 */
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "foundation/host/utils_extend.h"
#include "tests/support/harness/harness.h"
#include "tests/support/harness/zone_scope.h"

namespace {

using namespace UtilsExtend;
using harness::ZoneScope;

// At most two units are written, largest first, and zero units are skipped: 90061 s is 1 day, 1
// hour, 1 minute and 1 second, but only the first two appear. A month counts as 30 days and a year
// as 12 such months, so 31104000 s is exactly one year. For a negative gap each part carries its
// own minus.
TEST(FormatTest, GetDay) {
  struct Case {
    int64_t gap;
    const char* text;
  } cases[] = {
      {59, "59秒"},          {61, "1分钟1秒"},         {3600, "1小时"},         {3661, "1小时1分钟"},
      {7500, "2小时5分钟"},  {1799, "29分钟59秒"},     {90061, "1天1小时"},     {2591999, "29天23小时"},
      {2592000, "1个月"},    {31103999, "11个月29天"}, {31104000, "1年"},       {0, "0秒"},
      {-61, "-1分钟-1秒"},   {-59, "-59秒"},
      // Beyond 32 bits: 100 years and 1 hour.
      {int64_t{3110400000} + 3600, "100年1小时"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDay(c.gap), c.text) << c.gap;
  EXPECT_EQ(GetDay(61), GetDay(int64_t{61}));
}

// A unit starts only above its threshold: 1000 stays plain, 1001 becomes 1.0K. The single decimal
// is cut, not rounded (1999 gives 1.9K), and is left out only for exact multiples such as 20000.
// INT64_MIN has no positive counterpart in 64 bits, so simply negating it first would overflow.
TEST(FormatTest, ShortNumbers) {
  struct Case {
    int64_t n;
    const char* show;
    const char* chinese;
  } cases[] = {
      {0, "0", "0"},
      {1000, "1000", "1000"},
      {-1000, "-1000", "-1000"},
      {1001, "1.0K", "1001"},
      {1999, "1.9K", "1999"},
      {-1500, "-1.5K", "-1500"},
      {9999, "9.9K", "9999"},
      {12345, "12.3K", "1.2万"},
      {20000, "20K", "2万"},
      {1000000, "1000K", "100万"},
      {1234567, "1.2M", "123.4万"},
      {2500000, "2.5M", "250万"},
      {9999999, "9.9M", "999.9万"},
      {123456789, "123.4M", "12.3千万"},
      {1000000000, "1000M", "100千万"},
      {1000000001, "1.0B", "100.0千万"},
      {10000000000000, "10000B", "1000百亿"},
      {9999999999999, "9999.9B", "999.9百亿"},
      {INT64_MIN, "-9223372036.8B", "-922337203.6百亿"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumShow(c.n), c.show) << c.n;
    EXPECT_EQ(NumShowChinese(c.n), c.chinese) << c.n;
  }
  EXPECT_EQ(NumShow(1999), NumShow(int64_t{1999}));
}

TEST(FormatTest, NumberTexts) {
  // Digits after the dot are cut, without rounding or padding; a count of 0 still leaves the dot
  // itself.
  EXPECT_EQ(NumStringDotLeft("1.5", 0), "1.");
  EXPECT_EQ(NumStringDotLeft("12.3456", 2), "12.34");
  EXPECT_EQ(NumStringDotLeft("12.3", 5), "12.3");
  EXPECT_EQ(NumStringDotLeft("123", 1), "123");

  struct SplitCase {
    int64_t n;
    const char* text;
  } splits[] = {
      {1234567, "1,234,567"}, {-1234, "-1,234"}, {999, "999"},   {1000, "1,000"},
      {-999, "-999"},         {0, "0"},          {100000, "100,000"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  // The minus is not counted as a digit, so -999 gets no comma.
  for (const SplitCase& c : splits) EXPECT_EQ(NumSplit(c.n), c.text) << c.n;
  EXPECT_EQ(NumSplit(1234567), NumSplit(int64_t{1234567}));
  // The text form: 0 writes nothing there.
  struct TextCase {
    const char* in;
    const char* out;
  } texts[] = {{"0", ""}, {"", ""}, {" 1234567 ", "1,234,567"}, {"-1234", "-1,234"}, {"2147483647", "2,147,483,647"}};
  for (const TextCase& c : texts) EXPECT_EQ(NumSplit(c.in), c.out) << c.in;
  // The text must be a whole number that fits 32 bits: 2147483647 passes above, one more throws.
  EXPECT_THROW(NumSplit("12a"), std::invalid_argument);
  EXPECT_THROW(NumSplit("2147483648"), std::out_of_range);

  // Rounded on the 15 significant digits, half away from zero.
  struct DotCase {
    // The double nearest to 1.005 lies slightly below it, but at 15 significant digits it reads
    // 1.00500000000000 and so rounds up to 1.01. An exact 0 prints without decimals, while -0.001
    // rounds to zero, keeps its decimals and loses the minus.
    double value;
    int decimals;
    const char* text;
  } dots[] = {
      {0, 2, "0"},          {1.5, 2, "1.50"},     {0.125, 2, "0.13"},         {2.5, 0, "3"},
      {-1.5, 0, "-2"},      {1.005, 2, "1.01"},   {9.995, 2, "10.00"},        {0.001, 2, "0.00"},
      {-0.001, 2, "0.00"},  {0.005, 2, "0.01"},   {123456.789, 1, "123456.8"}, {-12.344, 2, "-12.34"},
      {1e20, 2, "100000000000000000000.00"},      {3, -1, "3"},
  };
  for (const DotCase& c : dots) EXPECT_EQ(DotLeft(c.value, c.decimals), c.text) << c.value << " " << c.decimals;

  EXPECT_EQ(NumNagtive(-5, "+", ""), "-5");
  EXPECT_EQ(NumNagtive(5, "+", ""), "+5");
}

TEST(FormatTest, MarkupColoursAndCutters) {
  EXPECT_EQ(ColorText("ok", "green"), "<color=green>ok</color>");
  EXPECT_EQ(FontSize("big", 30), "<size=30>big</size>");
  EXPECT_EQ(ColorToHex(engine::Color::white()), "FFFFFFFF");
  EXPECT_EQ(ColorToHex({0.5f, 0, 1, 0}), "8000FF00");  // 127.5 rounds to even: 128
  // Six digits carry no alpha, and the colour comes out opaque.
  EXPECT_EQ(HexToColor("FF0000"), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(HexToColor("00ff0080").a, 128 / 255.0f);
  for (const char* bad : {"#FF0000", "FF00", "FF00000", "GG0000"})
    EXPECT_THROW(HexToColor(bad), std::invalid_argument) << bad;

  EXPECT_EQ(replaceAllDigt("第12关3"), "第关");
  // All digits are joined before parsing, whatever stands between them.
  EXPECT_EQ(FindDigit("v1.2.3"), 123);
  EXPECT_EQ(FindDigit("frame_007"), 7);
  EXPECT_EQ(FindDigit("none"), 0);
  EXPECT_THROW(FindDigit("9999999999"), std::out_of_range);

  // With a gap of 2 the first line takes two characters and the next one three.
  EXPECT_EQ(StringSplitByGap("abcdef", 2), "ab\ncde\nf");
  EXPECT_EQ(GapLine("恭喜获得奖励", 2), "恭喜\n获得奖\n励");  // characters, not bytes
}

TEST(FormatTest, ClockReadingsComeFromTheWallClock) {
  harness::Harness h;
  // Cutting would give ...0 and ...1 for the two readings, and rounding halves up ...1 and ...2;
  // only ties to even give ...0 and ...2.
  h.wallClock().Set(1700000000500);  // a tie: rounds to the even second
  EXPECT_EQ(CurTimeOfSeconds(), 1700000000);
  h.wallClock().Set(1700000001500);
  EXPECT_EQ(CurTimeOfSeconds(), 1700000002);
  EXPECT_EQ(CurTimeOfMills(), 1700000001500);
}

TEST(FormatTest, DatesInLocalTime) {
  // POSIX zone strings count hours west of Greenwich as positive, so CST-8 means UTC+8.
  ZoneScope zone("CST-8");
  // 2023-11-14 22:13:20 UTC is 2023-11-15 06:13:20 at UTC+8.
  EXPECT_EQ(TimeStampeToDateTimeString(1700000000), "2023-11-15 06:13:20");
  // 07:30 UTC is 15:30 there: the hour is written on the 12-hour clock.
  EXPECT_EQ(ConvertStringToDateTime(1700033400, "MM/dd hh:mm"), "11/15 03:30");
  EXPECT_EQ(ConvertStringToDateTime(1699977600, "hh点"), "12点");  // local midnight
  // HH is the 24-hour clock: afternoon and midnight are told apart from morning and noon.
  EXPECT_EQ(ConvertStringToDateTime(1700033400, "MM/dd HH:mm"), "11/15 15:30");
  EXPECT_EQ(ConvertStringToDateTime(1699977600, "HH:mm"), "00:00");
}

TEST(FormatTest, CheckIsTodayUsesLocalMidnight) {
  ZoneScope zone("CST-8");
  const int64_t midnight = 1699977600;  // 2023-11-15 00:00 at UTC+8
  const int64_t now = midnight + 10 * 3600;
  // Both midnights are outside the day: the first second accepted is midnight + 1, the last
  // midnight + 86399.
  struct Case {
    int64_t sec;
    bool today;
  } cases[] = {{midnight, false}, {midnight + 1, true}, {midnight + 86399, true},
               {midnight + 86400, false}, {midnight - 1, false}};
  for (const Case& c : cases) EXPECT_EQ(checkIsToday(c.sec, now), c.today) << c.sec - midnight;

  harness::Harness h;
  // The form with one argument takes the present from the wall clock, which is set in
  // milliseconds.
  h.wallClock().Set(now * 1000);
  EXPECT_TRUE(checkIsToday(midnight + 5));

  // Across a daylight-saving change the day still starts at local midnight.
  ZoneScope dst("EST5EDT,M3.2.0,M11.1.0");
  const int64_t dayOfChange = 1699070400;  // 2023-11-05 00:00 EDT; clocks go back at 02:00
  EXPECT_TRUE(checkIsToday(dayOfChange + 3600, dayOfChange + 20 * 3600));
  EXPECT_FALSE(checkIsToday(dayOfChange, dayOfChange + 20 * 3600));
}

}  // namespace
