/*
 * Decides whether a text is acceptable by its length and its characters, working on the raw UTF-8
 * bytes without decoding them. The name checks share one length count and one search for blanks,
 * while the identity number is checked by arithmetic alone.
 */
#include "tools/devserver/text_rules.h"

#include <cstdint>

namespace devserver {

int Utf16Units(std::string_view utf8) {
  int units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // Lead bytes from F0 up start a 4-byte sequence, a surrogate pair in UTF-16. Two 3-byte
    // characters and one 4-byte character thus count 4.
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

namespace {

bool HasSpaceOrControl(std::string_view text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F) return true;
  }
  // U+3000, the ideographic space, is E3 80 80.
  return text.find("\xE3\x80\x80") != std::string_view::npos;
}

}  // namespace

bool IsValidAccountName(std::string_view name) {
  const int n = Utf16Units(name);
  return n >= 1 && n <= 20 && !HasSpaceOrControl(name);
}

bool IsValidPassword(std::string_view password) {
  const int n = Utf16Units(password);
  return n >= 1 && n <= 30;
}

bool IsValidRoleName(std::string_view name) {
  const int n = Utf16Units(name);
  return n >= 1 && n <= 7 && name.find('@') == std::string_view::npos && !HasSpaceOrControl(name);
}

bool IsValidHolderName(std::string_view name) {
  const int n = Utf16Units(name);
  if (n < 2 || n > 20 || HasSpaceOrControl(name)) return false;
  for (char c : name) {
    if (c >= '0' && c <= '9') return false;
  }
  return true;
}

bool IsValidIdentityNumber(std::string_view number) {
  if (number.size() != 18) return false;
  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr char kCheck[11] = {'1', '0', 'X', '9', '8', '7', '6', '5', '4', '3', '2'};
  int sum = 0;
  for (int i = 0; i < 17; ++i) {
    const char c = number[static_cast<size_t>(i)];
    if (c < '0' || c > '9') return false;
    sum += (c - '0') * kWeights[i];
  }
  // The remainder picks the check character: a 1 followed by sixteen zeros sums to 7, so '5' must
  // follow. A small x is accepted too.
  char last = number[17];
  if (last == 'x') last = 'X';
  return last == kCheck[sum % 11];
}

}  // namespace devserver
