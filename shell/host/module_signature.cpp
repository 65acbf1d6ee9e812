/*
 * Decides whether a module's bytes may be loaded, by verifying a detached signature over them with
 * libsodium. Check drives the rest: it starts the library, gets the public key from TrustedKey,
 * tests the signature's length and then verifies. TrustedKey reads the setting or the key file,
 * and ParseKey decodes either text. Failures come back as text, and an empty string means success.
 */
#include "shell/host/module_signature.h"

#include <sodium.h>

#include <fstream>
#include <iterator>

#include "engine/core/settings.h"
#include "engine/platform/folders.h"

namespace ScriptHost {

namespace {

// The npos test must come first, because substr throws for a start past the end. For " ab\n" begin
// is 1 and the last kept index 2, so the length is 2 - 1 + 1 = 2.
std::string_view Trimmed(std::string_view s) {
  const char* space = " \t\r\n";
  size_t begin = s.find_first_not_of(space);
  if (begin == std::string_view::npos) return {};
  return s.substr(begin, s.find_last_not_of(space) - begin + 1);
}

}  // namespace

std::optional<ModuleSignature::PublicKey> ModuleSignature::ParseKey(std::string_view hex) {
  PublicKey key{};
  size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, sodium_hex2bin stops at a character that is not a digit without
  // reporting failure, so length and end are compared too.
  if (hex.size() != key.size() * 2 ||
      sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0 ||
      length != key.size() || end != hex.data() + hex.size())
    return std::nullopt;
  return key;
}

std::filesystem::path ModuleSignature::KeyFile() { return engine::Folders::AssetFolder() / kKeyFileName; }

std::optional<ModuleSignature::PublicKey> ModuleSignature::TrustedKey(std::string* why) {
  const std::string setting = engine::Settings::Current().moduleSigningKey;
  // A malformed setting gives no key at all: the key file is read only when the setting is empty.
  if (!setting.empty()) {
    auto key = ParseKey(setting);
    if (!key && why) *why = "the setting moduleSigningKey is not 64 hex digits";
    return key;
  }
  std::ifstream in(KeyFile(), std::ios::binary);
  if (!in) {
    if (why) *why = "no module-signing key: the setting moduleSigningKey is empty and " + KeyFile().string() + " cannot be read";
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto key = ParseKey(Trimmed(text));
  if (!key && why) *why = KeyFile().string() + " does not hold a key of 64 hex digits";
  return key;
}

std::string ModuleSignature::Check(std::string_view module, std::string_view signature) {
  // sodium_init returns 1 when it has already run, so only a negative result is a failure.
  if (sodium_init() < 0) return "the signature library cannot start";
  std::string why;
  auto key = TrustedKey(&why);
  if (!key) return why;
  if (signature.empty()) return "the module is not signed";
  // The verify call takes no signature length and reads 64 bytes, so a shorter one must stop here.
  if (signature.size() != kSignatureBytes)
    return "the module's signature is " + std::to_string(signature.size()) + " bytes, not " +
           std::to_string(kSignatureBytes);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                  reinterpret_cast<const unsigned char*>(module.data()), module.size(),
                                  key->data()) != 0)
    return "the module's signature does not match it and the module-signing key";
  return {};
}

}  // namespace ScriptHost
