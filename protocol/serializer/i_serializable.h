#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "protocol/serializer/serializer_api.h"

namespace Serializer {

class BinaryWriter;
class BinaryReader;

// Byte order of the 16-, 32- and 64-bit numbers of a body. Only BigEndian (1) selects
// most-significant-first; every other value behaves as LittleEndian. Bodies are little-endian.
enum class ByteOrder : int32_t { LittleEndian = 0, BigEndian = 1 };

// Every message and record of the protocols. Records do not implement these by hand: they declare
// their field list once with QUORIN_RECORD (protocol/serializer/record.h), which makes them all.
class QUORIN_SERIALIZER_API ISerializable {
 public:
  virtual ~ISerializable() = default;  // inline: a bag of records goes without a call each
  // Writes the present fields, in field order, each behind its presence bit.
  virtual void Serialize(BinaryWriter& writer) const = 0;
  // Reads every field, in field order; an absent field takes its absent value.
  virtual void Deserialize(BinaryReader& reader) = 0;
  // The same for a record just made, whose fields still hold their constructed values (what the
  // reader does with every record it makes). Records declared with QUORIN_RECORD then leave the
  // absent fields alone where those values are the absent ones; the default reads as Deserialize.
  virtual void DeserializeFresh(BinaryReader& reader);
  // Marks, one call per field in field order, which fields are present.
  virtual void Detect(BinaryWriter& writer) const = 0;
  // Bytes of this record's body form (header and present fields, nested records included), as
  // the writer will make them; kUnknownSize when the record cannot tell, and the writer then
  // grows its buffer as it goes. Records declared with QUORIN_RECORD compute it from their
  // field list.
  virtual uint64_t WireSize() const;
  static constexpr uint64_t kUnknownSize = ~uint64_t{0};
  // Writes the header and the present fields (what Detect, the header and Serialize write
  // together) into a writer whose presence state has just been cleared. Records declared with
  // QUORIN_RECORD do it in one walk; the default takes the three steps.
  virtual void SerializeRecord(BinaryWriter& writer) const;
};

// A body that cannot be decoded: truncated, a count or length beyond the bytes left, records
// nested deeper than any protocol record is. The message it belongs to is dropped; nothing of the
// half-read record is handed out.
class QUORIN_SERIALIZER_API DecodeError : public std::runtime_error {
 public:
  DecodeError(const std::string& what, uint64_t position);
  ~DecodeError() override;
  // Offset in the body at which decoding stopped.
  uint64_t Position() const { return mPosition; }

 private:
  uint64_t mPosition;
};

}  // namespace Serializer
