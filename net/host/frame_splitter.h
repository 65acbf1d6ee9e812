// Cuts whole frames out of a receive buffer.
//
// A frame is [length: int32 LE][message id: int32 LE][length - 4 body bytes]. A length of 0 or
// less is skipped one byte at a time (the stream resynchronises on the next byte). A length of 1
// to 3 (shorter than the message id) or longer than the buffer could ever hold is a protocol
// error: splitting stops there and the caller drops the stream.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "net/host/utils_extend_net.h"

class FrameSplitter {
 public:
  enum class Error { None, LengthTooShort, LengthTooLong };
  struct Result {
    size_t kept = 0;              // bytes left unconsumed, now at the front of the buffer
    Error error = Error::None;
    int32_t length = 0;           // the offending length field, on an error
  };

  static constexpr size_t headerSize = 8;

  // The little-endian int32 at p (what UtilsExtend::BytesToIntBigEnd reads), in one load.
  static int32_t LoadInt32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return static_cast<int32_t>(v);
  }

  // How many whole frames Split would deliver from buffer[0, total) (up to an error).
  static size_t CountFrames(std::span<const uint8_t> buffer, size_t total) {
    size_t count = 0;
    size_t offset = 0;
    while (offset + headerSize <= total) {
      const int32_t length = LoadInt32(buffer.data() + offset);
      if (length <= 0) {
        ++offset;
        continue;
      }
      if (length < 4 || static_cast<size_t>(length) > buffer.size() - 4) break;
      if (offset + 4 + static_cast<size_t>(length) > total) break;
      ++count;
      offset += 4 + static_cast<size_t>(length);
    }
    return count;
  }

  // Calls onFrame(msgId, body) for every whole frame in buffer[0, total), in order, then moves
  // the unconsumed bytes to the front. On an error nothing after the bad header is delivered and
  // kept is 0. The body span is valid only during the call.
  template <class OnFrame>
  static Result Split(std::span<uint8_t> buffer, size_t total, OnFrame&& onFrame) {
    Result result;
    size_t offset = 0;
    while (offset + headerSize <= total) {
      const int32_t length = LoadInt32(buffer.data() + offset);
      if (length <= 0) {
        ++offset;
        continue;
      }
      if (length < 4 || static_cast<size_t>(length) > buffer.size() - 4) {
        result.error = length < 4 ? Error::LengthTooShort : Error::LengthTooLong;
        result.length = length;
        return result;
      }
      if (offset + 4 + static_cast<size_t>(length) > total) break;
      const int32_t msgId = LoadInt32(buffer.data() + offset + 4);
      onFrame(msgId, std::span<const uint8_t>(buffer.subspan(offset + headerSize,
                                                             static_cast<size_t>(length) - 4)));
      offset += 4 + static_cast<size_t>(length);
    }
    result.kept = total - offset;
    if (offset > 0 && result.kept > 0) std::memmove(buffer.data(), buffer.data() + offset, result.kept);
    return result;
  }
};
