// The receive side of a connection: bytes from the server are cut into frames by FrameSplitter
// in the receive buffer, each body deciphered (DES) and read as the record its message id
// names. However the bytes arrive, in one piece or in many, the same frames come out in the
// same order with the same bodies; a deciphered body enciphers back to the bytes received; a
// body is either read or refused with DecodeError.
//
// Input: a flags byte (bit 0: bodies are enciphered; bits 1-2: the buffer's size; bits 3-7: how
// the bytes are cut into receives), then the bytes the server sent.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "net/host/frame_splitter.h"
#include "net/host/tcp_net.h"
#include "net/host/utils_extend_net.h"
#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"
#include "tests/fuzz/driver/fuzz_target.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes& Key() {
  static const Bytes key = [] {
    std::string k = engine::Settings::Defaults().cipherKey;
    return Bytes(k.begin(), k.end());
  }();
  return key;
}
const Bytes& Iv() {
  static const Bytes iv = [] {
    std::string v = engine::Settings::Defaults().cipherIV;
    return Bytes(v.begin(), v.end());
  }();
  return iv;
}

struct Frame {
  int32_t id;
  Bytes body;     // as received
  bool dropped;   // not deciphered
  Bytes data;     // deciphered (or as received without the cipher)
  bool operator==(const Frame&) const = default;
};

struct Outcome {
  std::vector<Frame> frames;
  FrameSplitter::Error error = FrameSplitter::Error::None;
  size_t kept = 0;
  bool operator==(const Outcome&) const = default;
};

// The receive loop of the transport over a buffer of `capacity` bytes: each receive fills at
// most the free part of the buffer, with `cut(free)` bytes.
template <class Cut>
Outcome Receive(std::span<const uint8_t> stream, std::vector<uint8_t>& buffer, bool cipher, Cut cut) {
  Outcome out;
  size_t kept = 0, from = 0;
  while (from < stream.size()) {
    const size_t space = buffer.size() - kept;
    Fuzz::Check(space > 0, "the receive buffer filled up with a partial frame");
    const size_t n = std::min(cut(space), stream.size() - from);
    std::copy(stream.begin() + static_cast<long>(from), stream.begin() + static_cast<long>(from + n),
              buffer.begin() + static_cast<long>(kept));
    from += n;
    const auto r = FrameSplitter::Split(buffer, kept + n, [&](int32_t id, std::span<const uint8_t> body) {
      Frame f{id, Bytes(body.begin(), body.end()), false, {}};
      if (cipher && !body.empty()) {
        auto plain = UtilsExtend::DecryptFromBytes(body, Key(), Iv());
        f.dropped = !plain;
        if (plain) f.data = std::move(*plain);
      } else {
        f.data = f.body;
      }
      out.frames.push_back(std::move(f));
    });
    if (r.error != FrameSplitter::Error::None) {
      Fuzz::Check(r.kept == 0, "a protocol error kept bytes");
      out.error = r.error;
      return out;
    }
    Fuzz::Check(r.kept < buffer.size(), "the splitter kept a whole buffer");
    kept = r.kept;
  }
  out.kept = kept;
  return out;
}

void ReadRecord(const Frame& f) {
  const Protocol::MessageEntry* entry = Protocol::Registry::Instance().Find(Protocol::Connection::Game, f.id);
  if (!entry || !entry->reply) return;
  try {
    auto record = Serializer::Proto::Unmarshal(*entry->reply, f.data);
    if (record) Serializer::Proto::Marshal(*record);
  } catch (const Serializer::DecodeError&) {
    // the expected refusal
  } catch (const std::exception& e) {
    Fuzz::Fail(std::string("a body failed with something other than DecodeError: ") + e.what());
  }
}

void One(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t flags = data[0];
  const bool cipher = flags & 1;
  static const size_t kCapacities[] = {64, 512, 8192, TcpNet::bufferSize};
  static std::vector<uint8_t> big(TcpNet::bufferSize), small;
  const size_t capacity = kCapacities[(flags >> 1) & 3];
  std::vector<uint8_t>* buffer = &big;
  if (capacity != big.size()) {
    small.assign(capacity, 0);
    buffer = &small;
  }
  const std::span<const uint8_t> stream(data + 1, size - 1);

  const Outcome whole = Receive(stream, *buffer, cipher, [](size_t space) { return space; });
  uint32_t state = (flags >> 3) * 2654435761u + 1;
  const Outcome pieces = Receive(stream, *buffer, cipher, [&](size_t space) {
    state = state * 1103515245u + 12345u;
    return std::min<size_t>(space, 1 + (state >> 16) % 97);
  });
  Fuzz::Check(whole == pieces, "the frames depend on how the bytes arrived");

  for (const Frame& f : whole.frames) {
    Fuzz::Check(f.body.size() + 4 <= capacity - 4, "a frame longer than the buffer was delivered");
    if (cipher && !f.body.empty() && !f.dropped) {
      auto again = UtilsExtend::EncryptFromBytes(f.data, Key(), Iv());
      Fuzz::Check(again && *again == f.body, "a deciphered body does not encipher back to what was received");
    }
    if (!f.dropped) ReadRecord(f);
  }
}

Bytes FrameOf(int32_t id, const Bytes& body) {
  Bytes out = UtilsExtend::IntoBytesBigEnd(static_cast<int32_t>(body.size() + 4));
  Bytes idBytes = UtilsExtend::IntoBytesBigEnd(id);
  out.insert(out.end(), idBytes.begin(), idBytes.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Frames of real records, as the game server sends them: marshalled, enciphered and framed, one
// or several to a stream, with and without the cipher, and the heartbeat.
std::vector<Fuzz::Input> Seeds() {
  std::vector<Fuzz::Input> seeds;
  const auto& messages = Protocol::Registry::Instance().Messages();
  size_t n = 0;
  Bytes stream;
  for (const auto& m : messages) {
    if (m.connection != Protocol::Connection::Game || !m.reply || n++ % 23 != 0) continue;
    auto record = m.reply->create();
    m.reply->fill(*record, n);
    const Bytes plain = Serializer::Proto::Marshal(*record);
    const Bytes sealed = *UtilsExtend::EncryptFromBytes(plain, Key(), Iv());
    Bytes one = {static_cast<uint8_t>(1 | (n % 4) << 1 | (n % 32) << 3)};
    Bytes frame = FrameOf(m.id, sealed);
    one.insert(one.end(), frame.begin(), frame.end());
    seeds.push_back(one);
    stream.insert(stream.end(), frame.begin(), frame.end());
    Bytes raw = {static_cast<uint8_t>(6)};
    Bytes rawFrame = FrameOf(m.id, plain);
    raw.insert(raw.end(), rawFrame.begin(), rawFrame.end());
    seeds.push_back(raw);
  }
  Bytes many = {static_cast<uint8_t>(7)};
  many.insert(many.end(), stream.begin(), stream.end());
  seeds.push_back(many);
  Bytes heartbeat = {1};
  heartbeat.insert(heartbeat.end(), TcpNet::heartBeatBytes.begin(), TcpNet::heartBeatBytes.end());
  seeds.push_back(heartbeat);
  return seeds;
}

std::vector<std::string> Tokens() {
  return {std::string("\x00\x00\x00\x00", 4), std::string("\xFF\xFF\xFF\xFF", 4), std::string("\x04\x00\x00\x00", 4),
          std::string("\x03\x00\x00\x00", 4), std::string("\xFC\xFF\x2F\x00", 4), std::string("\x0C\x00\x00\x00", 4),
          std::string("\x08\x08\x08\x08\x08\x08\x08\x08", 8)};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"frames", 1, nullptr, One, Seeds, Tokens};
  return target;
}
