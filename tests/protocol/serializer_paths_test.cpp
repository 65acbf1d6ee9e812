// The fast paths of the body format: the sizes records report, the per-record field walks in
// either byte order, the memory records of one body share, and the calling thread's body buffer.
#include <gtest/gtest.h>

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

// A record that marshals another record while it is being written.
struct Nesting : Serializer::ISerializable {
  static const char* Name() { return RecordName(); }
  int32_t Value = 0;
  QUORIN_RECORD(Value)
};

}  // namespace

QUORIN_RECORD_IMPL(Nesting)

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
