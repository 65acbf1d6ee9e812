// The checks the servers make on texts a client sends: account names, passwords, role names,
// chat lines and the identity check. Lengths count UTF-16 code units, as the client does.
#pragma once

#include <string>
#include <string_view>

namespace devserver {

// UTF-16 code units of a UTF-8 text (a 4-byte sequence counts two).
int Utf16Units(std::string_view utf8);

// An account name: 1 to 20 units, no white space and no control character.
bool IsValidAccountName(std::string_view name);
// A password: 1 to 30 units.
bool IsValidPassword(std::string_view password);
// A role name: 1 to 7 units, no "@", no white space or control character.
bool IsValidRoleName(std::string_view name);
// The holder's name of the identity check: 2 to 20 units, no digit, white space or control
// character.
bool IsValidHolderName(std::string_view name);
// A national identity number: 17 digits and a check character (a digit or "X"), the check
// character agreeing with the ISO 7064 MOD 11-2 sum of the 17 digits.
bool IsValidIdentityNumber(std::string_view number);

}  // namespace devserver
