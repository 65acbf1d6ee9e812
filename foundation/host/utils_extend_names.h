// Random role names, random draws and numbers meant to tell things apart. The draws come from
// one process-wide generator that the whole client shares (main thread).
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace UtilsExtend {

// Surname characters: 568 entries, 499 different characters (defined in foundation/data).
extern const std::array<std::string_view, 568> firName;
// Given-name items: 390 of one character, 10 of two (one of them "圣,").
extern const std::array<std::string_view, 400> secondName;

// The shared generator, and a fixed seed for it (tests, replays).
std::mt19937& RandomGenerator();
void SeedRandom(uint32_t seed);

// A surname entry and a given-name item, each drawn uniformly by index.
std::string RandomName();
// A float from min to max.
float RandomRange(float min, float max);
// An integer from min up to but not including max (min when the range is empty).
int RandomRange(int min, int max);

// 1001, 1002, ... for the life of the process (main thread).
int64_t CreateUniqueLong();
// The first eight bytes of a new random (version 4) GUID's byte form, read little-endian.
int64_t UUID();
// The last three digits of the Unix seconds now followed by a draw from 0 to 9998, read as one
// number: below ten million, not negative, not unique.
int32_t GetTimestamp();
// The same from a given time and draw.
int32_t TimestampFrom(int64_t unixSeconds, int draw);

}  // namespace UtilsExtend
