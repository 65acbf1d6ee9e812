// Signs the logic module with the build's development key.
//
//   quorin_signer <secret key file> <public key file> <module file> <signature file>
//
// The first run makes an Ed25519 key pair and keeps the secret key (64 bytes as hex, mode 0600)
// in the build folder; later runs reuse it, so the public key stays the same for the build. The
// public key goes to the public key file as 64 hex digits, and the detached signature of the
// module's bytes (64 bytes) to the signature file.
#include <sodium.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteFile(const fs::path& path, const std::string& bytes, fs::perms perms = fs::perms::owner_read |
                                                                              fs::perms::owner_write |
                                                                              fs::perms::group_read |
                                                                              fs::perms::others_read) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    fs::permissions(tmp, perms, ec);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  fs::rename(tmp, path, ec);
  return !ec;
}

std::string Hex(const unsigned char* data, size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), data, size);
  out.pop_back();
  return out;
}

int Fail(const std::string& message) {
  std::cerr << "signer: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: quorin_signer <secret key file> <public key file> <module file> <signature file>\n";
    return 2;
  }
  const fs::path secretFile = argv[1], publicFile = argv[2], moduleFile = argv[3], signatureFile = argv[4];
  if (sodium_init() < 0) return Fail("libsodium cannot start");

  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pub{};
  if (auto text = ReadFile(secretFile)) {
    size_t n = 0;
    std::string hex = text->substr(0, text->find_first_of("\r\n"));
    if (sodium_hex2bin(secret.data(), secret.size(), hex.data(), hex.size(), nullptr, &n, nullptr) != 0 ||
        n != secret.size())
      return Fail(secretFile.string() + " does not hold a signing key; remove it to make a new one");
  } else {
    crypto_sign_keypair(pub.data(), secret.data());
    if (!WriteFile(secretFile, Hex(secret.data(), secret.size()) + "\n", fs::perms::owner_read | fs::perms::owner_write))
      return Fail("cannot write " + secretFile.string());
  }
  crypto_sign_ed25519_sk_to_pk(pub.data(), secret.data());

  const std::string publicText = Hex(pub.data(), pub.size()) + "\n";
  if (!WriteFile(publicFile, publicText))
    return Fail("cannot write " + publicFile.string());

  auto module = ReadFile(moduleFile);
  if (!module || module->empty()) return Fail("cannot read the module " + moduleFile.string());
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(module->data()),
                       module->size(), secret.data());
  sodium_memzero(secret.data(), secret.size());
  if (!WriteFile(signatureFile, std::string(reinterpret_cast<const char*>(signature.data()), signature.size())))
    return Fail("cannot write " + signatureFile.string());
  return 0;
}
