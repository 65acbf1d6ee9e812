#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"
#include "protocol/serializer/record_type.h"
#include "tests/fuzz/driver/fuzz_target.h"

namespace ProtocolFuzz {

namespace {

const std::vector<const Serializer::RecordType*>& Types() { return Protocol::Registry::Instance().Records(); }

[[noreturn]] void Die(const char* what, const Serializer::RecordType& type) {
  Fuzz::Fail(std::string(what) + " for " + type.name);
}

std::shared_ptr<Serializer::ISerializable> Decode(const Serializer::RecordType& type,
                                                  std::span<const uint8_t> body) {
  return Serializer::Proto::Unmarshal(type, body);
}

// Feeds one input to the reader of one registered class: the first two bytes choose the class,
// the rest is the body. A body that decodes must marshal again and decode again; a body that does
// not must fail with DecodeError and nothing else.
void FuzzOne(const uint8_t* data, size_t size) {
  const auto& types = Types();
  if (size < 2 || types.empty()) return;
  const Serializer::RecordType& type = *types[(data[0] | (data[1] << 8)) % types.size()];
  std::span<const uint8_t> body(data + 2, size - 2);
  std::shared_ptr<Serializer::ISerializable> record;
  try {
    record = Decode(type, body);
  } catch (const Serializer::DecodeError&) {
    return;  // the expected way to refuse a body
  } catch (...) {
    Die("a failure other than DecodeError", type);
  }
  if (!record) return;
  std::vector<uint8_t> again = Serializer::Proto::Marshal(*record);
  if (record->WireSize() != again.size()) Die("a record's reported size differs from its body", type);
  try {
    auto copy = Decode(type, again);
    if (!copy) Die("a re-marshalled record read back as null", type);
    // Texts swap null and empty on each pass, so compare the second pass with the fourth.
    std::vector<uint8_t> second = Serializer::Proto::Marshal(*copy);
    auto third = Decode(type, second);
    auto fourth = Decode(type, Serializer::Proto::Marshal(*third));
    if (!type.equal(*copy, *fourth)) Die("a record changed across round trips", type);
  } catch (const Serializer::DecodeError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Die("a re-marshalled body failed to decode", type);
  }
}

// For every registered class, its body with every field present and the one-byte all-absent
// body, each behind the two selector bytes.
std::vector<std::vector<uint8_t>> SeedInputs() {
  std::vector<std::vector<uint8_t>> seeds;
  const auto& types = Types();
  for (size_t i = 0; i < types.size(); ++i) {
    std::vector<uint8_t> prefix = {static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8)};
    auto full = types[i]->create();
    types[i]->fill(*full, i + 1);
    std::vector<uint8_t> body = Serializer::Proto::Marshal(*full);
    std::vector<uint8_t> seed = prefix;
    seed.insert(seed.end(), body.begin(), body.end());
    seeds.push_back(seed);
    prefix.push_back(0x01);
    seeds.push_back(prefix);
  }
  return seeds;
}

std::vector<std::string> Tokens() {
  return {std::string("\xFF\xFF\xFF\xFF\x0F", 5), std::string("\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01", 10),
          std::string("\x00", 1), std::string("\x01", 1), std::string("\xC0\x80", 2), std::string("\xED\xA0\x80", 3)};
}

}  // namespace

}  // namespace ProtocolFuzz

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"protocol", 2, nullptr, ProtocolFuzz::FuzzOne, ProtocolFuzz::SeedInputs,
                             ProtocolFuzz::Tokens};
  return target;
}
