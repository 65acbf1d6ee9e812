#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "protocol/serializer/binary_reader.h"
#include "protocol/serializer/binary_writer.h"

// Entry points of the body format. A body is exactly one record: its header (the presence mask
// as a varint, shifted left by one, low bit set; 00 for a null record) and its present fields in
// field order. Stateless; any thread may call at any time, but a record must not change while
// it is being marshalled.
namespace Serializer::Proto {

// The body of `record`; a null record gives the body 00.
// The body is written into a buffer that the calling thread keeps from body to body (so it
// grows to the largest body once, not with every body) and handed out in one allocation of
// exactly its size.
QUORIN_SERIALIZER_API std::vector<uint8_t> MarshalBody(const ISerializable& record);

inline std::vector<uint8_t> Marshal(const ISerializable* record) {
  if (record == nullptr) return std::vector<uint8_t>{0};
  return MarshalBody(*record);
}
inline std::vector<uint8_t> Marshal(const ISerializable& record) { return Marshal(&record); }
template <class T>
std::vector<uint8_t> Marshal(const std::shared_ptr<T>& record) {
  return Marshal(static_cast<const ISerializable*>(record.get()));
}

// Reads one record of class T from the start of `data` into `out`: null for the body 00, else a
// new T. Bytes after the record are ignored. A body that cannot be decoded throws DecodeError
// and leaves `out` untouched.
template <class T>
void Unmarshal(std::span<const uint8_t> data, std::shared_ptr<T>& out) {
  BinaryReader reader(data, ByteOrder::LittleEndian);
  out = reader.readStruct<T>();
}
template <class T>
std::shared_ptr<T> Unmarshal(std::span<const uint8_t> data) {
  std::shared_ptr<T> out;
  Unmarshal(data, out);
  return out;
}

// As Unmarshal, without throwing: false (with the reason in `error`) when the body cannot be
// decoded; `out` is then null.
template <class T>
bool TryUnmarshal(std::span<const uint8_t> data, std::shared_ptr<T>& out, std::string* error = nullptr) {
  try {
    Unmarshal(data, out);
    return true;
  } catch (const DecodeError& e) {
    out.reset();
    if (error) *error = e.what();
    return false;
  }
}

// A deep copy through the body format: an empty text comes back null, a null text empty, a null
// collection empty; the copy shares nothing with `t`.
template <class T>
std::shared_ptr<T> CloneObject(const T& t) {
  std::vector<uint8_t> body = Marshal(t);
  return Unmarshal<T>(body);
}
template <class T>
std::shared_ptr<T> CloneObject(const std::shared_ptr<T>& t) {
  return t ? CloneObject(*t) : nullptr;
}

}  // namespace Serializer::Proto
