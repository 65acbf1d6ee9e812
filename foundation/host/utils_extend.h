// The shared formatting functions: clock readings, durations in Chinese units, dates, short
// numbers, thousands separators, rich-text colour and size markup, colours in hexadecimal and a
// few text cutters. Instants are Unix seconds (or milliseconds) from the engine's wall clock
// in 64 bits, so a daylight-saving change moves nothing; local time is used only where a date
// is written as text and for the local day boundary of checkIsToday.
//
// UtilsExtend is a namespace shared with the transport (utils_extend_net.h); its JSON, name,
// interface and collection functions sit in the other utils_extend_*.h headers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace UtilsExtend {

inline constexpr int64_t OneMinSec = 60;
inline constexpr int64_t OneHourSec = 3600;
inline constexpr int64_t OneDaySec = 86400;
inline constexpr int64_t OneMinMills = 60000;
inline constexpr int64_t OneHourMills = 3600000;
inline constexpr int64_t OneDayMills = 86400000;

// Unix time now, rounded to the nearest whole second (ties to even), from the engine's wall
// clock (the system clock when no engine runs).
int64_t CurTimeOfSeconds();
int64_t CurTimeOfMills();
// The task runner's clock: real time since start-up in seconds.
float AppRunTimeSec();

// A duration of `gap` seconds in at most two units ("1小时1分钟", "59秒", "-1分钟-1秒"): the
// largest unit of the value, then the largest unit of what remains when it is not 0. A month
// is 30 days and a year 360 days; all arithmetic is 64-bit.
std::string GetDay(int64_t gap);
inline std::string GetDay(int gap) { return GetDay(static_cast<int64_t>(gap)); }

// The Unix time written in local time with a custom date format: yyyy year, MM month, dd day,
// HH hour on the 24-hour clock (00-23), hh hour on the 12-hour clock (01-12, no day-half
// marker), mm minutes, ss seconds; any other character is copied.
std::string ConvertStringToDateTime(int64_t timeStampSec, std::string_view formatString);
// The same with "yyyy-MM-dd hh:mm:ss".
std::string TimeStampeToDateTimeString(int64_t timeStampSec);
// True when sec lies after local midnight of the reference day and less than one day after it.
// The reference day is the local date of nowSec, or today's when nowSec is 0.
bool checkIsToday(int64_t sec, int64_t nowSec = 0);

// Short numbers: "1000", "1.9K", "2.5M", "1.0B"; the quotient is cut, not rounded, after one
// decimal. The Chinese form uses 万 (1e4), 千万 (1e7) and 百亿 (1e10).
std::string NumShow(int64_t text);
inline std::string NumShow(int text) { return NumShow(static_cast<int64_t>(text)); }
std::string NumShowChinese(int64_t text);
inline std::string NumShowChinese(int text) { return NumShowChinese(static_cast<int64_t>(text)); }
// The number text cut after `left` characters behind its last "."; unchanged without a point.
std::string NumStringDotLeft(std::string_view num, int left);
// Thousands separators: 1234567 gives "1,234,567", -1234 "-1,234", 0 "0".
std::string NumSplit(int64_t text);
inline std::string NumSplit(int text) { return NumSplit(static_cast<int64_t>(text)); }
// The text read as a 32-bit integer and separated as above, except that 0 gives the empty text;
// the empty text stays empty. Throws std::invalid_argument or std::out_of_range on text that is
// no 32-bit integer.
std::string NumSplit(std::string_view text);
inline std::string NumSplit(const char* text) { return NumSplit(std::string_view(text)); }
inline std::string NumSplit(const std::string& text) { return NumSplit(std::string_view(text)); }
// Exactly leftDot decimals (trailing zeros kept), rounded as the display format rounds: the
// value's 15 significant digits, half away from zero (2.5 with no decimals gives 3). 0 gives "0";
// a value that rounds to zero has no minus sign.
std::string DotLeft(double text, int leftDot);
// `nagtive` before a negative number, else `plus`, then the number's own decimal text.
std::string NumNagtive(int64_t num, std::string_view plus, std::string_view nagtive);
inline std::string NumNagtive(int num, std::string_view plus, std::string_view nagtive) {
  return NumNagtive(static_cast<int64_t>(num), plus, nagtive);
}

std::string ColorText(std::string_view tx, std::string_view color);
std::string FontSize(std::string_view tx, int size);
// "RRGGBBAA" in upper-case digits, each channel × 255 rounded to even.
std::string ColorToHex(engine::Color color);
// From "RRGGBB" (opaque) or "RRGGBBAA", no "#". Throws std::invalid_argument on other text.
engine::Color HexToColor(std::string_view hex);

// The text without its decimal digits.
std::string replaceAllDigt(std::string_view line);
// The decimal digits of the text joined and read as a 32-bit integer; 0 without digits.
// Throws std::out_of_range when they do not fit.
int32_t FindDigit(std::string_view name);
// Line breaks inserted: the first line holds gap characters, every later one gap + 1
// (characters, not bytes: "abcdef" with gap 2 gives "ab\ncde\nf").
std::string StringSplitByGap(std::string_view str, int gap);
std::string GapLine(std::string_view line, int gap);

}  // namespace UtilsExtend
