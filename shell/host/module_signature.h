// The check that stands between downloaded bytes and running them: the logic module carries a
// detached Ed25519 signature (64 bytes, libsodium's form), made by the build with its
// development key, and is loaded only when the signature verifies against the trusted public
// key. The trusted key is the setting moduleSigningKey (64 hex digits) or, when that is empty,
// the key file the build writes beside the built-in asset packages. The key is never logged.
// Safe from any thread.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/host/script_api.h"

namespace ScriptHost {

class QUORIN_SCRIPT_API ModuleSignature {
 public:
  using PublicKey = std::array<unsigned char, 32>;
  static constexpr size_t kSignatureBytes = 64;
  // The key file in the built-in asset folder: the key as 64 hex digits.
  static constexpr const char* kKeyFileName = "ModuleSigningKey.txt";

  static std::filesystem::path KeyFile();
  // The trusted key; none, with the reason in *why, when the setting is empty and the key file
  // is missing or does not hold 64 hex digits.
  static std::optional<PublicKey> TrustedKey(std::string* why = nullptr);
  // Empty when signature is a valid signature of module by the trusted key; otherwise why not.
  static std::string Check(std::string_view module, std::string_view signature);

  // 64 hex digits (either case) as a key; none for anything else.
  static std::optional<PublicKey> ParseKey(std::string_view hex);
};

}  // namespace ScriptHost
