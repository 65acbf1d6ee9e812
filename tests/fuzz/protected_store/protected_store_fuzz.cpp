// The protected store's file. Whatever file is found, the store reads it as the entries it
// holds or, when it cannot be used, as empty, keeping the file aside byte for byte; a damaged
// store starts afresh on the next write and then keeps what is written; no value ever reaches
// the log.
//
// Input: a mode byte (bit 0 clear: the bytes are the store file; set: they are the plain
// entries, which the target seals with the store's key as the store does; bit 1: write a value
// afterwards), then the bytes.
#include <sodium.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/protected_store.h"
#include "tests/fuzz/driver/fuzz_target.h"

namespace {

using engine::ProtectedStore;

std::array<unsigned char, crypto_secretbox_KEYBYTES> g_key;

std::filesystem::path Folder() { return Fuzz::Scratch() / "protected"; }

// The entries as the store lays them out, read the plain way: nothing when malformed.
std::optional<std::map<std::string, std::string>> Reference(std::string_view in) {
  auto u32 = [&](uint32_t* v) {
    if (in.size() < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(4);
    return true;
  };
  auto bytes = [&](std::string* out) {
    uint32_t n;
    if (!u32(&n) || n > in.size()) return false;
    out->assign(in.substr(0, n));
    in.remove_prefix(n);
    return true;
  };
  uint32_t count;
  if (!u32(&count) || count > in.size() / 8) return std::nullopt;
  std::map<std::string, std::string> out;
  for (uint32_t i = 0; i < count; ++i) {
    std::string k, v;
    if (!bytes(&k) || !bytes(&v)) return std::nullopt;
    out[k] = v;
  }
  if (!in.empty()) return std::nullopt;
  return out;
}

std::string Seal(std::string_view plain) {
  std::string sealed = "QPS1";
  std::array<unsigned char, crypto_secretbox_NONCEBYTES> nonce{};
  randombytes_buf(nonce.data(), nonce.size());
  sealed.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
  std::string box(plain.size() + crypto_secretbox_MACBYTES, '\0');
  crypto_secretbox_easy(reinterpret_cast<unsigned char*>(box.data()), reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce.data(), g_key.data());
  return sealed + box;
}

const char* const kKeys[] = {"userPwd", "k", "", "token"};

void One(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t mode = data[0];
  const std::string_view rest = Fuzz::Text(data + 1, size - 1);
  const auto store = Folder() / ProtectedStore::kStoreFileName;
  std::optional<std::map<std::string, std::string>> expected;
  const std::string written = mode & 1 ? Seal(rest) : std::string(rest);
  if (mode & 1) expected = Reference(rest);
  Fuzz::WriteFile(store, written);
  Fuzz::ClearCapturedLog();
  if (expected) {
    for (const auto& [k, v] : *expected) {
      Fuzz::Check(ProtectedStore::Get(k) == std::optional<std::string>(v), "an entry of a well-formed store is not read");
      Fuzz::Check(ProtectedStore::HasKey(k), "an entry of a well-formed store is missing");
    }
  } else if (mode & 1) {
    for (const char* k : kKeys) Fuzz::Check(!ProtectedStore::HasKey(k), "a malformed store did not read as empty");
  } else {
    for (const char* k : kKeys) ProtectedStore::Get(k);
  }
  for (const auto& [type, line] : Fuzz::CapturedLog())
    for (const auto& [k, v] : expected ? *expected : std::map<std::string, std::string>{})
      Fuzz::Check(v.size() < 8 || line.find(v) == std::string::npos, "a value reached the log");
  // A store that was not read is kept aside as it was; the copies go before the next input.
  std::vector<std::filesystem::path> aside;
  for (const auto& entry : std::filesystem::directory_iterator(Folder()))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) aside.push_back(entry.path());
  if (!std::filesystem::exists(store)) {
    Fuzz::Check(aside.size() == 1, "a damaged store was not moved aside");
    std::string kept;
    if (!aside.empty()) {
      std::ifstream in(aside.front(), std::ios::binary);
      kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Fuzz::Check(kept == written, "a damaged store was not kept as it was");
  }
  for (const auto& p : aside) std::filesystem::remove(p);
  if (mode & 2) {
    Fuzz::Check(ProtectedStore::Set("k", "written"), "the store refused a write");
    Fuzz::Check(ProtectedStore::Get("k") == std::optional<std::string>("written"), "the store lost a write");
    if (expected)
      for (const auto& [k, v] : *expected)
        if (k != "k") Fuzz::Check(ProtectedStore::Get(k) == std::optional<std::string>(v), "a write lost another entry");
  }
}

void Init() {
  if (sodium_init() < 0) Fuzz::Fail("libsodium does not start");
  Fuzz::CaptureLog(true);
  std::filesystem::create_directories(Folder());
  ProtectedStore::Open(Folder());
  // The store makes its key on the first write; the target reads it back to seal entries.
  ProtectedStore::Set("k", "v");
  std::ifstream in(Folder() / ProtectedStore::kKeyFileName, std::ios::binary);
  in.read(reinterpret_cast<char*>(g_key.data()), g_key.size());
  if (!in) Fuzz::Fail("no key file");
}

std::string Entries(const std::map<std::string, std::string>& entries) {
  auto u32 = [](std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  std::string out;
  u32(out, static_cast<uint32_t>(entries.size()));
  for (const auto& [k, v] : entries) {
    u32(out, static_cast<uint32_t>(k.size()));
    out += k;
    u32(out, static_cast<uint32_t>(v.size()));
    out += v;
  }
  return out;
}

// Store files as the store writes them, and their plain entries.
std::vector<Fuzz::Input> Seeds() {
  std::vector<Fuzz::Input> seeds;
  const std::map<std::string, std::string> sets[] = {
      {}, {{"userPwd", "{\"Data\":\"s3cret-Pw!\"}"}}, {{"userPwd", "{\"Data\":null}"}, {"token", std::string(40, 't')}}};
  for (const auto& entries : sets) {
    std::error_code ec;
    std::filesystem::remove(Folder() / ProtectedStore::kStoreFileName, ec);
    for (const auto& [k, v] : entries) ProtectedStore::Set(k, v);
    std::ifstream in(Folder() / ProtectedStore::kStoreFileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    seeds.push_back(Fuzz::Bytes(std::string(1, '\2') + bytes));
    const std::string plain = Entries(entries);
    seeds.push_back(Fuzz::Bytes(std::string(1, '\1') + plain));
  }
  return seeds;
}

std::vector<std::string> Tokens() {
  return {"QPS1", std::string("\x00\x00\x00\x00", 4), std::string("\xFF\xFF\xFF\xFF", 4),
          std::string("\x01\x00\x00\x00", 4), std::string("\x08\x00\x00\x00", 4), "userPwd"};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"protected_store", 1, Init, One, Seeds, Tokens};
  return target;
}
