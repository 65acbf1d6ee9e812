#pragma once
// PlayerCache: the device-local settings of the client (remembered account, last server, the
// settings page's switches and sliders, potion slots, ...), stored between runs.
//
// Every value is wrapped in a one-member JSON envelope, {"Data": value}, and kept as text under
// its key in the engine's preference store. The one exception is the remembered password under
// "userPwd": it goes, in the same envelope, to the protected credential store and never to the
// preference store. Callers use the same three operations for every key.
//
// Typed reads convert what is stored to the asked type; a missing key, a stored text that is not
// JSON (logged), or a value that does not convert gives the type's default (false, 0, null text).
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class PlayerCache {
 public:
  // The key that lives in the protected store.
  static constexpr std::string_view kProtectedKey = "userPwd";

  // A value as callers store it. A single-precision float is stored as the equal double.
  using Value = std::variant<std::nullptr_t, std::string, bool, int32_t, int64_t, double>;

  // The envelope of one stored value.
  struct SaveBean {
    Value Data;
  };

  static bool HasKey(std::string_view key);

  static void StoreInDevice(std::string_view key, const Value& value);
  // The same for each kind of value (defined in the host half, with the rest of the cache).
  static void StoreInDevice(std::string_view key, const char* value);
  static void StoreInDevice(std::string_view key, const std::string& value);
  static void StoreInDevice(std::string_view key, std::string_view value);
  static void StoreInDevice(std::string_view key, const std::optional<std::string>& value);
  static void StoreInDevice(std::string_view key, bool value);
  static void StoreInDevice(std::string_view key, int32_t value);
  static void StoreInDevice(std::string_view key, int64_t value);
  static void StoreInDevice(std::string_view key, double value);
  static void StoreInDevice(std::string_view key, float value);
  static void StoreInDevice(std::string_view key, std::nullptr_t);

  // T is one of: bool, int32_t, int64_t, uint8_t, float, double, std::string (a null or
  // missing text reads as ""), std::optional<std::string> (keeps null apart from ""), and
  // std::optional<std::vector<E>> for E = double, int64_t, int32_t, float, uint8_t (a JSON array
  // held in the stored text; null when it does not decode).
  template <class T>
  static T RestoreInDevice(std::string_view key);

  // The JSON text of an envelope, as stored: {"Data":...}.
  static std::string Encode(const SaveBean& bean);
};
