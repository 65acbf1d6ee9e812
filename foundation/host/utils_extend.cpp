/*
 * Turns times, numbers, colours and strings into display text, and parses some of them back. The
 * functions keep no state; the time functions read the engine's clock or the system's through
 * WallMillis. Public functions are thin layers over local helpers: GetDay runs UnitStep up to
 * twice, both NumShow forms share ShortNumber, and both NumSplit forms share Grouped. Parsers
 * throw on input they cannot read instead of returning a default.
 */
#include "foundation/host/utils_extend.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace UtilsExtend {

namespace {

// Falls back to the system clock so the time functions also work while no engine exists.
int64_t WallMillis() {
  if (engine::Engine::Current()) return engine::Time::unixTimeMillis();
  return engine::SystemWallClock().UnixMillis();
}

// Whole units of `ms` / `unit`, rounded to the nearest, ties to even.
int64_t RoundDiv(int64_t value, int64_t unit) {
  // Division truncates towards zero, so a negative remainder is shifted to make q the floor. -1500
  // / 1000 starts as q -1, r -500 and becomes q -2, r 500; that tie keeps the even -2. Likewise
  // 2500 gives 2 and 3500 gives 4.
  int64_t q = value / unit, r = value % unit;
  if (r < 0) {
    r += unit;
    --q;
  }
  if (2 * r > unit || (2 * r == unit && (q & 1))) ++q;
  return q;
}

std::tm LocalTime(int64_t unixSec) {
  std::time_t t = static_cast<std::time_t>(unixSec);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// One unit of g and what remains of it; a remainder of 0 ends the text.
int64_t UnitStep(int64_t g, std::string& out) {
  struct Unit {
    int64_t limit;  // the unit applies while |g| <= limit
    int64_t size;
    const char* name;
  };
  if (g >= -59 && g <= 59) {
    out += fmt::format("{}秒", g);
    return 0;
  }
  static constexpr Unit kUnits[] = {{3599, 60, "分钟"}, {86399, 3600, "小时"}, {2591999, 86400, "天"}};
  for (const Unit& u : kUnits) {
    if (g >= -u.limit && g <= u.limit) {
      out += fmt::format("{}{}", g / u.size, u.name);
      // The remainder goes back to GetDay for the second unit: 3725 writes 1 hour and returns 125.
      return g - g / u.size * u.size;
    }
  }
  // A month is 30 days (2592000 s) and a year is 12 such months, 360 days (31104000 s), not a
  // calendar year.
  int64_t size = (g < -31103999 || g > 31103999) ? 31104000 : 2592000;
  out += fmt::format("{}{}", g / size, size == 31104000 ? "年" : "个月");
  return g - g / size * size;
}

// The magnitude of n divided by the tier's divisor, cut after one decimal, with the unit.
std::string ShortNumber(int64_t n, const int64_t* limits, const int64_t* divisors,
                        const char* const* units, int tiers) {
  // Negating in unsigned arithmetic also gives the right magnitude for the smallest int64_t, which
  // has no positive counterpart. The sign is added back at the end.
  uint64_t mag = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string body;
  int tier = 0;
  while (tier < tiers && mag > static_cast<uint64_t>(limits[tier])) ++tier;
  if (tier == 0) {
    body = std::to_string(mag);
  } else {
    // Limits are inclusive and divisors has one entry more than limits, for tier 0. With NumShow's
    // tables 1000 stays "1000", while 1001 gives 1.001 and so "1.0K".
    double q = static_cast<double>(mag) / static_cast<double>(divisors[tier]);
    char buf[64];
    // %.15g writes no trailing zeros, so 2000 becomes "2K" and not "2.0K". NumStringDotLeft then
    // cuts without rounding: 1999 gives "1.9K".
    std::snprintf(buf, sizeof buf, "%.15g", q);
    body = NumStringDotLeft(buf, 1) + units[tier];
  }
  return n < 0 ? "-" + body : body;
}

std::string Grouped(int64_t n) {
  uint64_t mag = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string digits = std::to_string(mag), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: 1234567 gets one with 6 left
    // and one with 3 left. The i > 0 test keeps "123456" from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int HexNibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument("HexToColor: not a hexadecimal digit");
}

// Length in bytes of the UTF-8 sequence that starts with c (1 for a stray byte).
size_t Utf8Length(unsigned char c) {
  // Tested from the highest range down. Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up
  // count as 1, so a scan over malformed text still moves forward.
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Rounded, not cut, so the result can be up to half a second ahead of the clock: 1600 ms gives 2.
int64_t CurTimeOfSeconds() { return RoundDiv(WallMillis(), 1000); }
int64_t CurTimeOfMills() { return WallMillis(); }
float AppRunTimeSec() { return engine::Time::realSeconds(); }

std::string GetDay(int64_t gap) {
  std::string out;
  // At most two units are written and the rest is dropped: 90061 s is 1 day with 3661 left, which
  // adds 1 hour and leaves out the last 61 s. A unit of zero is skipped, so 3605 gives 1 hour and
  // 5 seconds.
  int64_t rest = UnitStep(gap, out);
  if (rest != 0) UnitStep(rest, out);
  return out;
}

std::string ConvertStringToDateTime(int64_t timeStampSec, std::string_view formatString) {
  std::tm tm = LocalTime(timeStampSec);
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  struct Field {
    std::string_view token;
    int value;
    int width;
  };
  // Tokens are case-sensitive: "MM" is the month and "mm" the minutes, "HH" the 24-hour and "hh"
  // the 12-hour form.
  const Field fields[] = {{"yyyy", tm.tm_year + 1900, 4}, {"MM", tm.tm_mon + 1, 2}, {"dd", tm.tm_mday, 2},
                          {"HH", tm.tm_hour, 2},          {"hh", hour12, 2},        {"mm", tm.tm_min, 2},
                          {"ss", tm.tm_sec, 2}};
  std::string out;
  size_t i = 0;
  while (i < formatString.size()) {
    bool matched = false;
    for (const Field& f : fields) {
      if (formatString.substr(i, f.token.size()) == f.token) {
        out += fmt::format("{:0{}}", f.value, f.width);
        i += f.token.size();
        matched = true;
        break;
      }
    }
    // Anything that is no full token, such as a lone "y" or a separator, is copied byte by byte,
    // which leaves UTF-8 text whole.
    if (!matched) out += formatString[i++];
  }
  return out;
}

std::string TimeStampeToDateTimeString(int64_t timeStampSec) {
  return ConvertStringToDateTime(timeStampSec, "yyyy-MM-dd hh:mm:ss");
}

bool checkIsToday(int64_t sec, int64_t nowSec) {
  std::tm day = LocalTime(nowSec == 0 ? CurTimeOfSeconds() : nowSec);
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  // Lets mktime work out whether daylight saving applied at midnight; on a changeover day it can
  // differ from the flag for nowSec.
  day.tm_isdst = -1;
  int64_t start = static_cast<int64_t>(std::mktime(&day));
  int64_t diff = sec - start;
  return diff > 0 && diff < OneDaySec;
}

std::string NumShow(int64_t text) {
  static constexpr int64_t limits[] = {1000, 1000000, 1000000000};
  static constexpr int64_t divisors[] = {1, 1000, 1000000, 1000000000};
  static constexpr const char* units[] = {"", "K", "M", "B"};
  return ShortNumber(text, limits, divisors, units, 3);
}

// Same rules as NumShow with other steps: 12345 gives 1.2345, cut to "1.2万".
std::string NumShowChinese(int64_t text) {
  static constexpr int64_t limits[] = {9999, 9999999, 9999999999};
  static constexpr int64_t divisors[] = {1, 10000, 10000000, 10000000000};
  static constexpr const char* units[] = {"", "万", "千万", "百亿"};
  return ShortNumber(text, limits, divisors, units, 3);
}

// Cuts without rounding and never pads: "3.14159" with left 2 gives "3.14", and "3.1" stays as it
// is. Text without a dot comes back unchanged.
std::string NumStringDotLeft(std::string_view num, int left) {
  size_t dot = num.rfind('.');
  if (dot == std::string_view::npos) return std::string(num);
  size_t keep = left > 0 ? static_cast<size_t>(left) : 0;
  return std::string(num.substr(0, dot + 1 + std::min(keep, num.size() - dot - 1)));
}

std::string NumSplit(int64_t text) { return text == 0 ? "0" : Grouped(text); }

std::string NumSplit(std::string_view text) {
  if (text.empty()) return {};
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  std::string_view digits = text.substr(b, e - b);
  // std::from_chars accepts a minus sign but not a leading plus.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  int32_t value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range)
    throw std::out_of_range("NumSplit: value does not fit 32 bits");
  // The whole trimmed text must be used up, so "12a" fails, as does text made only of spaces.
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
    throw std::invalid_argument("NumSplit: not an integer");
  // Zero gives an empty text here, whereas the integer overload gives "0".
  return value == 0 ? std::string() : Grouped(value);
}

std::string DotLeft(double text, int leftDot) {
  if (text == 0) return "0";
  // Infinity and NaN have no digits or exponent for the steps below to take apart.
  if (!std::isfinite(text)) return fmt::format("{}", text);
  const int decimals = leftDot > 0 ? leftDot : 0;
  // The display format works on the value's 15 significant digits and rounds them half away
  // from zero: 0.125 gives 0.13 and 1.005 (stored as 1.00499999...) gives 1.01.
  const std::string sci = fmt::format("{:.14e}", std::fabs(text));  // d.dddddddddddddde±x
  const std::string digits = sci.substr(0, 1) + sci.substr(2, 14);
  const int exponent = std::stoi(sci.substr(sci.find('e') + 1));
  // |text| = digits × 10^(exponent − 14); keep digits × 10^(exponent − 14 + decimals), rounded.
  const int shift = exponent - 14 + decimals;
  std::string whole;
  bool roundUp = false;
  // No digit lies beyond the wanted decimals, so zeros are appended: 1e15 with 2 decimals has
  // shift 3.
  if (shift >= 0) {
    whole = digits + std::string(static_cast<size_t>(shift), '0');
  } else {
    // For 0.125 with 2 decimals the exponent is -1, shift is -13 and cut is 13: "12" is kept, and
    // the first dropped digit, 5, rounds it up to "13".
    const size_t cut = static_cast<size_t>(-shift);
    // When cut equals the 15 digits, nothing is kept but the first digit still decides: 0.006 with
    // 2 decimals becomes 0.01. With a larger cut the value is below a tenth of the last place and
    // becomes zero.
    if (cut <= digits.size()) {
      whole = digits.substr(0, digits.size() - cut);
      roundUp = digits[digits.size() - cut] >= '5';
    }
  }
  if (roundUp) {
    // Carries through trailing nines: 9.999 with 2 decimals keeps "999", which turns to "000",
    // gains a leading 1 and ends as "10.00".
    size_t i = whole.size();
    while (i > 0 && whole[i - 1] == '9') whole[--i] = '0';
    if (i == 0) whole.insert(whole.begin(), '1');
    else ++whole[i - 1];
  }
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  const bool zero = whole.empty();
  // Pads so that at least one digit stands before the point: "13" becomes "013", then "0.13".
  if (whole.size() < static_cast<size_t>(decimals) + 1)
    whole.insert(0, static_cast<size_t>(decimals) + 1 - whole.size(), '0');
  if (decimals > 0) whole.insert(whole.size() - static_cast<size_t>(decimals), ".");
  // A value that rounds to zero loses its sign: -0.001 with 2 decimals gives "0.00".
  return text < 0 && !zero ? "-" + whole : whole;
}

// The number keeps its own minus sign after the nagtive prefix; zero takes the plus prefix.
std::string NumNagtive(int64_t num, std::string_view plus, std::string_view nagtive) {
  return std::string(num < 0 ? nagtive : plus) + std::to_string(num);
}

std::string ColorText(std::string_view tx, std::string_view color) {
  return fmt::format("<color={}>{}</color>", color, tx);
}

std::string FontSize(std::string_view tx, int size) { return fmt::format("<size={}>{}</size>", size, tx); }

std::string ColorToHex(engine::Color c) {
  // In the default rounding mode ties go to even: 0.5 gives 127.5, then 128, written "80".
  // Channels are not clamped, so they must lie within 0 to 1 for an eight-digit result.
  auto channel = [](float v) { return static_cast<int>(std::nearbyint(static_cast<double>(v) * 255.0)); };
  return fmt::format("{:02X}{:02X}{:02X}{:02X}", channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

engine::Color HexToColor(std::string_view hex) {
  std::string digits(hex);
  // Six digits mean an opaque colour. A leading "#" is not removed, so "#FF0000" has seven
  // characters and throws.
  if (digits.size() == 6) digits += "FF";
  if (digits.size() != 8) throw std::invalid_argument("HexToColor: needs 6 or 8 hexadecimal digits");
  float ch[4];
  for (int i = 0; i < 4; ++i)
    ch[i] = static_cast<float>(HexNibble(digits[2 * i]) * 16 + HexNibble(digits[2 * i + 1])) / 255.0f;
  return {ch[0], ch[1], ch[2], ch[3]};
}

std::string replaceAllDigt(std::string_view line) {
  std::string out;
  for (char c : line)
    if (c < '0' || c > '9') out += c;
  return out;
}

// Joins all digits of the name, even separated ones: "a1b23" gives 123. A minus sign is ignored,
// and a name without digits gives 0.
int32_t FindDigit(std::string_view name) {
  std::string digits;
  for (char c : name)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.empty()) return 0;
  int32_t value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc()) throw std::out_of_range("FindDigit: the digits do not fit 32 bits");
  return value;
}

std::string StringSplitByGap(std::string_view str, int gap) {
  std::string out;
  int counter = 0;
  for (size_t i = 0; i < str.size();) {
    // Steps by whole characters so a break never splits one; the min keeps a sequence cut off at
    // the end of the text within bounds.
    size_t len = std::min(Utf8Length(static_cast<unsigned char>(str[i])), str.size() - i);
    if (counter < gap) {
      ++counter;
    } else {
      out += '\n';
      counter = 0;
    }
    out.append(str.substr(i, len));
    i += len;
  }
  return out;
}

std::string GapLine(std::string_view line, int gap) { return StringSplitByGap(line, gap); }

}  // namespace UtilsExtend
