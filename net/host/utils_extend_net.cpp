/*
 * Enciphers and deciphers message bodies with DES-CBC and PKCS7 padding through nettle, and turns
 * 32-bit integers into four bytes and back. The one-shot functions expand the key on each call,
 * while BodyDecipher keeps the expanded key so that many bodies can share it; both decipher
 * through the same helper and so check sizes and padding alike. SetKey has to succeed before
 * Decrypt can. Cipher failures are logged and returned as an empty optional or false.
 */
#include "net/host/utils_extend_net.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/core/engine_log.h"

namespace UtilsExtend {
namespace {

// Checks the sizes and expands the key; logs and returns false when either is unusable.
bool PrepareCipher(const char* what, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                   des_ctx& ctx) {
  // Must come first: des_set_key and the later IV copies read 8 bytes from a bare pointer.
  if (key.size() != DES_KEY_SIZE || iv.size() != DES_BLOCK_SIZE) {
    engine::EngineLog::LogError(std::string(what) + ": DES key and IV must be 8 bytes each (got " +
                            std::to_string(key.size()) + " and " + std::to_string(iv.size()) +
                            ")");
    return false;
  }
  if (des_set_key(&ctx, key.data()) != 1) {
    engine::EngineLog::LogError(std::string(what) + ": the DES key is a weak key");
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> EncryptFromBytes(std::span<const uint8_t> bytes,
                                                     std::span<const uint8_t> key,
                                                     std::span<const uint8_t> iv) {
  des_ctx ctx;
  if (!PrepareCipher("EncryptFromBytes", key, iv, ctx)) return std::nullopt;
  // Ranges from 1 to 8, never 0: 13 bytes gain three bytes of value 3, while 16 bytes gain a whole
  // block of 8s, so the last byte always tells how much to strip.
  const size_t pad = DES_BLOCK_SIZE - bytes.size() % DES_BLOCK_SIZE;
  std::vector<uint8_t> out(bytes.size() + pad);
  if (!bytes.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
  std::memset(out.data() + bytes.size(), static_cast<int>(pad), pad);
  // nettle updates the chaining block as it goes, so it gets a copy and the caller's IV stays
  // unchanged.
  uint8_t chain[DES_BLOCK_SIZE];
  std::memcpy(chain, iv.data(), DES_BLOCK_SIZE);
  cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, chain,
              out.size(), out.data(), out.data());
  return out;
}

namespace {

// Deciphers whole blocks into `out` and strips the padding; logs and returns false on a bad size
// or bad padding (out is then emptied).
bool DecryptWith(const des_ctx& ctx, std::span<const uint8_t> bytes, const uint8_t* iv,
                 std::vector<uint8_t>& out) {
  // Even an empty body enciphers to one block, so empty input is an error; out.back() below relies
  // on this too.
  if (bytes.empty() || bytes.size() % DES_BLOCK_SIZE != 0) {
    engine::EngineLog::LogError("DecryptFromBytes: " + std::to_string(bytes.size()) +
                            " bytes are not a whole number of DES blocks");
    out.clear();
    return false;
  }
  // Into the caller's buffer, reusing its capacity; not in place, which would cost nettle an
  // extra copy of every block.
  out.resize(bytes.size());
  uint8_t chain[DES_BLOCK_SIZE];
  std::memcpy(chain, iv, DES_BLOCK_SIZE);
  cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, chain,
              out.size(), out.data(), bytes.data());
  const uint8_t pad = out.back();
  // The range check guards the loop's indexing: out holds at least 8 bytes, and pad is at most 8
  // once valid is true.
  bool valid = pad >= 1 && pad <= DES_BLOCK_SIZE;
  for (size_t i = 0; valid && i < pad; ++i) valid = out[out.size() - 1 - i] == pad;
  if (!valid) {
    engine::EngineLog::LogError("DecryptFromBytes: the padding is invalid (wrong key or damaged body)");
    out.clear();
    return false;
  }
  out.resize(out.size() - pad);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> DecryptFromBytes(std::span<const uint8_t> bytes,
                                                     std::span<const uint8_t> key,
                                                     std::span<const uint8_t> iv) {
  des_ctx ctx;
  if (!PrepareCipher("DecryptFromBytes", key, iv, ctx)) return std::nullopt;
  std::vector<uint8_t> out;
  if (!DecryptWith(ctx, bytes, iv.data(), out)) return std::nullopt;
  return out;
}

static_assert(sizeof(des_ctx) <= sizeof(unsigned char[128]) && alignof(des_ctx) <= 8,
              "BodyDecipher holds nettle's key schedule in place");

BodyDecipher::BodyDecipher() = default;

bool BodyDecipher::SetKey(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  // With an unchanged key only the IV is replaced. key_ is compared only after ready_ shows that
  // it was filled.
  if (ready_ && key.size() == sizeof key_ && iv.size() == sizeof iv_ &&
      std::memcmp(key.data(), key_, sizeof key_) == 0) {
    std::memcpy(iv_, iv.data(), sizeof iv_);
    return true;
  }
  des_ctx* ctx = new (schedule_) des_ctx;
  // The old schedule is already being replaced, so a rejected key leaves Decrypt refusing bodies
  // instead of using the previous key.
  ready_ = false;
  if (!PrepareCipher("DecryptFromBytes", key, iv, *ctx)) {
    badKey_ = true;
    return false;
  }
  std::memcpy(key_, key.data(), sizeof key_);
  std::memcpy(iv_, iv.data(), sizeof iv_);
  ready_ = true;
  badKey_ = false;
  return true;
}

// Each body starts again from iv_, so bodies decipher independently of one another.
bool BodyDecipher::Decrypt(std::span<const uint8_t> bytes, std::vector<uint8_t>& out) const {
  if (!ready_) {
    engine::EngineLog::LogError(badKey_ ? "DecryptFromBytes: no usable DES key"
                                    : "DecryptFromBytes: no DES key set");
    out.clear();
    return false;
  }
  return DecryptWith(*std::launder(reinterpret_cast<const des_ctx*>(schedule_)), bytes, iv_, out);
}

// Lowest byte first: 10 becomes 0A 00 00 00, and -2 becomes FE FF FF FF.
std::vector<uint8_t> IntoBytesBigEnd(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// Reads the lowest byte first and ignores anything past the fourth; shorter input throws.
int32_t BytesToIntBigEnd(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) throw std::out_of_range("BytesToIntBigEnd needs 4 bytes");
  const uint32_t v = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                     uint32_t{bytes[3]} << 24;
  return static_cast<int32_t>(v);
}

}  // namespace UtilsExtend
