// The fast paths of the body format: the sizes records report, the per-record field walks in
// either byte order, the memory records of one body share, and the calling thread's body buffer.
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"
#include "protocol/serializer/record_type.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace Proto = Serializer::Proto;
using Serializer::BinaryReader;
using Serializer::BinaryWriter;
using Serializer::ByteOrder;

TEST(ProtoPaths, EveryClassReportsTheSizeOfItsBody) {
  for (const Serializer::RecordType* type : Protocol::Registry::Instance().Records()) {
    for (bool filled : {false, true}) {
      auto record = type->create();
      if (filled) type->fill(*record, 11);
      EXPECT_EQ(record->WireSize(), Proto::Marshal(*record).size()) << type->name << " filled " << filled;
    }
  }
}

TEST(ProtoPaths, BigEndianBodiesSwapEveryNumberAndReadBack) {
  LogicSer::Item item;
  item.ItemUUID = 0x0102030405060708;
  item.ItemId = 0x0A0B0C0D;
  item.SlotIdArray = {1, 0x01020304};
  item.AttributeSuper = std::make_shared<LogicSer::Attribute>();
  item.AttributeSuper->Hit = 258;
  BinaryWriter be(ByteOrder::BigEndian);
  be.writeStruct(&item);
  const Bytes body = be.ToBytes();
  BinaryWriter le(ByteOrder::LittleEndian);
  le.writeStruct(&item);
  EXPECT_EQ(Proto::Marshal(item), le.ToBytes());
  // Header: mask 0x82A (ItemUUID, ItemId, AttributeSuper, SlotIdArray), then the numbers high
  // byte first.
  const Bytes head = {0xD5, 0x20, 1, 2, 3, 4, 5, 6, 7, 8, 0x0A, 0x0B, 0x0C, 0x0D};
  ASSERT_GE(body.size(), head.size());
  EXPECT_EQ(Bytes(body.begin(), body.begin() + head.size()), head);
  const Bytes tail = {0x02, 0, 0, 0, 1, 1, 2, 3, 4};
  EXPECT_EQ(Bytes(body.end() - tail.size(), body.end()), tail);
  BinaryReader reader(body, ByteOrder::BigEndian);
  auto back = reader.readStruct<LogicSer::Item>();
  ASSERT_TRUE(back && back->AttributeSuper);
  EXPECT_TRUE(Serializer::DeepEqual(*back, item));
}

// A varint of two bytes or more is read eight bytes at a time where eight are left: the same
// values as byte by byte, the same bytes taken, the byte after it left alone.
TEST(ProtoPaths, LongVarintsReadAlikeWithAndWithoutBytesAfterThem) {
  const std::vector<uint64_t> values = {128, 300, 16383, 16384, (1ULL << 21) + 5, (1ULL << 35) - 1,
                                        (1ULL << 49) - 1, 1ULL << 49, (1ULL << 56) - 1};
  for (uint64_t v : values) {
    SCOPED_TRACE(v);
    BinaryWriter w;
    w.writeLength(v);
    Bytes exact = w.ToBytes();
    Bytes padded = exact;
    padded.insert(padded.end(), {0x05, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
    for (const Bytes* bytes : {&exact, &padded}) {
      BinaryReader r(*bytes);
      EXPECT_EQ(r.readLength(), v);
      EXPECT_EQ(r.Position(), exact.size());
    }
    BinaryReader r(padded);
    r.readLength();
    EXPECT_EQ(r.GetUint8(), 0x05);
  }
  // Eight bytes: the top bit of the eighth is ignored, and reading stops there.
  const Bytes eight = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0, 0, 0, 0, 0, 0, 0};
  BinaryReader r(eight);
  EXPECT_EQ(r.readLength(), (1ULL << 56) - 1);
  EXPECT_EQ(r.GetUint8(), 0x05);
}

// A record whose fields are all 32-bit words is written from its bytes in one pass: the same
// body as the field-by-field writing, for any set of present fields, and it reads back.
TEST(ProtoPaths, RecordsOfWordsWriteAsFieldByField) {
  // The statistics by field number; the others 0.
  auto attribute = [](std::map<size_t, int32_t> set) {
    LogicSer::Attribute a;
    size_t i = 0;
    std::apply([&](auto&... f) { ((f = set.count(i) ? set[i] : 0, ++i), ...); }, a.Fields());
    return a;
  };
  std::map<size_t, int32_t> all;
  for (size_t i = 0; i < 29; ++i) all[i] = i == 28 ? -1 : 1;
  const std::vector<LogicSer::Attribute> cases = {
      attribute({}),
      attribute({{0, 1}, {10, -2}, {28, 0x01020304}}),
      attribute({{3, 7}, {4, 8}, {5, 9}, {6, 10}, {7, 11}}),  // across two groups of four
      attribute(all),
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Bytes body = Proto::Marshal(cases[i]);
    BinaryWriter steps;
    cases[i].ISerializable::SerializeRecord(steps);  // Detect, the header, Serialize
    EXPECT_EQ(body, steps.ToBytes());
    auto back = Proto::Unmarshal<LogicSer::Attribute>(body);
    ASSERT_TRUE(back);
    EXPECT_TRUE(Serializer::DeepEqual(*back, cases[i]));
  }
  EXPECT_EQ(Proto::Marshal(cases[1]),
            (Bytes{0x83, 0x90, 0x80, 0x80, 0x02, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));
}

// A bag as the server sends it: the nested records come from shared chunks of memory.
std::shared_ptr<LogicSer::AccountInfo> DecodedRole(int items) {
  LogicSer::AccountInfo role;
  Serializer::TypeOf<LogicSer::AccountInfo>().fill(role, 5);
  role.Package->Items.clear();
  for (int i = 0; i < items; ++i) {
    auto item = std::make_shared<LogicSer::Item>();
    Serializer::TypeOf<LogicSer::Item>().fill(*item, 100 + static_cast<uint64_t>(i));
    role.Package->Items.push_back(item);
  }
  return Proto::Unmarshal<LogicSer::AccountInfo>(Proto::Marshal(role));
}

TEST(ProtoPaths, RecordsOutliveTheirBodyAndTravelBetweenThreads) {
  std::shared_ptr<LogicSer::Item> kept;
  std::shared_ptr<LogicSer::Attribute> attribute;
  std::vector<std::shared_ptr<LogicSer::Item>> elsewhere;
  {
    auto role = DecodedRole(300);  // several chunks
    ASSERT_EQ(role->Package->Items.size(), 300u);
    kept = role->Package->Items[17];
    attribute = role->Package->Items[250]->AttributeSuper;
    elsewhere.assign(role->Package->Items.begin() + 100, role->Package->Items.begin() + 200);
    // A replaced record is freed while the others of its chunk live on.
    role->Package->Items[18] = nullptr;
  }
  std::thread other([items = std::move(elsewhere)]() mutable { items.clear(); });  // freed there
  other.join();
  ASSERT_TRUE(kept && kept->AttributeSuper && attribute);
  auto again = std::make_shared<LogicSer::Item>();
  Serializer::TypeOf<LogicSer::Item>().fill(*again, 117);
  EXPECT_TRUE(Serializer::DeepEqual(*kept, *again));
  EXPECT_NE(attribute->Hpmax, 0);
  // Copies of a reader make records of their own.
  const Bytes body = Proto::Marshal(*kept);
  BinaryReader first(body);
  BinaryReader second = first.Backup();
  auto a = first.readStruct<LogicSer::Item>();
  auto b = second.readStruct<LogicSer::Item>();
  EXPECT_NE(a.get(), b.get());
  EXPECT_TRUE(Serializer::DeepEqual(*a, *b));
}

// A record whose fields are made with values other than the absent ones.
struct MadePresent : Serializer::ISerializable {
  static const char* Name() { return RecordName(); }
  int32_t Level = 5;
  Serializer::NullableString Text = "x";
  QUORIN_RECORD(Level, Text)
};

// A record that marshals another record while it is being written.
struct Nesting : Serializer::ISerializable {
  static const char* Name() { return RecordName(); }
  int32_t Value = 0;
  QUORIN_RECORD(Value)
};

}  // namespace

QUORIN_RECORD_IMPL(Nesting)
QUORIN_RECORD_IMPL(MadePresent)

namespace {

struct Reentrant final : Serializer::ISerializable {
  void Serialize(BinaryWriter& writer) const override {
    Nesting inner;
    inner.Value = 9;
    inner.Value += static_cast<int32_t>(Proto::Marshal(inner).size());  // 5 bytes
    writer.WriteRaw(inner.Value);
  }
  void Deserialize(BinaryReader&) override {}
  void Detect(BinaryWriter& writer) const override { writer.Detect(false); }
};

// Reading leaves a new record's absent fields as they were made only where that is their
// absent value: any other record still gets the absent values.
TEST(ProtoPaths, AbsentFieldsOfARecordMadeWithOtherValuesReadAsAbsent) {
  auto none = Proto::Unmarshal<MadePresent>(Bytes{0x01});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->Level, 0);
  EXPECT_TRUE(none->Text.IsNull());
  auto name = Proto::Unmarshal<MadePresent>(Bytes{0x05, 0x02, 'a', 'b'});
  ASSERT_TRUE(name);
  EXPECT_EQ(name->Level, 0);
  EXPECT_EQ(name->Text, "ab");
}

TEST(ProtoPaths, BodiesOfOneThreadOneAfterAnotherAndWithinAnother) {
  // A record of its own making (no size known) written while the thread's buffer is in use.
  Reentrant r;
  EXPECT_EQ(r.WireSize(), Serializer::ISerializable::kUnknownSize);
  EXPECT_EQ(Proto::Marshal(r), (Bytes{0x03, 14, 0, 0, 0}));
  // A large body, then a small one: each comes out exactly as long as it is.
  auto role = DecodedRole(2000);
  const Bytes large = Proto::Marshal(role);
  EXPECT_GT(large.size(), 300000u);
  EXPECT_EQ(Proto::Marshal(*role->Package->Items[0]).size(), role->Package->Items[0]->WireSize());
  EXPECT_EQ(Proto::Marshal(role), large);
}

}  // namespace
