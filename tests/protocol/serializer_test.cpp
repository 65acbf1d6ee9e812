// Byte layout of bodies: the writer, the reader and the Proto entry points.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/serializer/proto.h"
#include "protocol/serializer/record.h"
#include "protocol/serializer/record_type.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Serializer::BinaryReader;
using Serializer::BinaryWriter;
using Serializer::ByteOrder;
using Serializer::NullableString;
using Serializer::OrderedMap;
namespace Proto = Serializer::Proto;

}  // namespace

namespace body_test {

// Small records with the layouts of a few game messages, so the body format is checked here on
// its own.
struct MoveStick : Serializer::ISerializable {
  int32_t X = 0;
  int32_t Y = 0;
  // The order of the names decides both the mask bits and the order in the body: X has bit 0 and Y
  // bit 1. Swapping them would change the bytes expected below, where X 0 and Y 1 give mask 2 and
  // header 05.
  QUORIN_RECORD(X, Y)
};
struct AlterName : Serializer::ISerializable {
  NullableString Name;
  QUORIN_RECORD(Name)
};
struct TakeApart : Serializer::ISerializable {
  // An empty list is absent, while a list holding a single 0 is present: presence goes by the
  // count, not by the values.
  std::vector<int64_t> ItemUid;
  QUORIN_RECORD(ItemUid)
};
struct MoveReply : Serializer::ISerializable {
  std::shared_ptr<LogicSer::Position> NewPosition;
  int32_t Speed = 0;
  QUORIN_RECORD(NewPosition, Speed)
};
struct Side : Serializer::ISerializable {
  LogicSer::CampType Camp = LogicSer::CampType::Friend;
  bool Flag = false;
  QUORIN_RECORD(Camp, Flag)
};
struct Empty : Serializer::ISerializable {
  QUORIN_RECORD()
};
// Every collection kind the protocols use, with a field after each to show that nested records
// and collections leave the enclosing mask intact.
struct Mixed : Serializer::ISerializable {
  std::vector<std::shared_ptr<LogicSer::Position>> Cells;
  int32_t After = 0;
  std::vector<NullableString> Names;
  OrderedMap<int32_t, int32_t> Counts;
  OrderedMap<std::string, bool> Flags;
  OrderedMap<int64_t, std::shared_ptr<LogicSer::Position>> ByUid;
  std::vector<uint8_t> Raw;
  NullableString Tail;
  // The handmade bodies below rely on this order. Counts has bit 3, so a body with that map alone
  // starts with 11 (8 * 2 + 1); Raw has bit 6, whose mask 64 gives 129 and so the two header bytes
  // 81 01.
  QUORIN_RECORD(Cells, After, Names, Counts, Flags, ByUid, Raw, Tail)
};
// A record that holds itself, to reach any nesting depth.
struct Node : Serializer::ISerializable {
  std::shared_ptr<Node> Next;
  QUORIN_RECORD(Next)
};

}  // namespace body_test

using namespace body_test;
// Every struct above that uses QUORIN_RECORD has its line here, at file scope, where the using
// directive lets the bare names resolve.
QUORIN_RECORD_IMPL(MoveStick)
QUORIN_RECORD_IMPL(AlterName)
QUORIN_RECORD_IMPL(TakeApart)
QUORIN_RECORD_IMPL(MoveReply)
QUORIN_RECORD_IMPL(Side)
QUORIN_RECORD_IMPL(Empty)
QUORIN_RECORD_IMPL(Mixed)
QUORIN_RECORD_IMPL(Node)

namespace {

MoveStick Stick(int32_t x, int32_t y) {
  MoveStick m;
  m.X = x;
  m.Y = y;
  return m;
}
std::shared_ptr<LogicSer::Position> Cell(int32_t x, int32_t y) {
  auto p = std::make_shared<LogicSer::Position>();
  p->X = x;
  p->Y = y;
  return p;
}

struct BodyCase {
  const char* what;
  std::shared_ptr<Serializer::ISerializable> record;
  Bytes body;
};

// A body is a varint header, twice the mask plus 1, followed by the present fields in declaration
// order. The rows check the writing; a few of the same bodies are then read back to check the
// values.
TEST(ProtoBody, ExamplesAreByteExactAndReadBack) {
  auto alter = [](NullableString n) {
    auto a = std::make_shared<AlterName>();
    a->Name = n;
    return a;
  };
  auto apart = [](std::vector<int64_t> v) {
    auto t = std::make_shared<TakeApart>();
    t->ItemUid = v;
    return t;
  };
  auto reply = [](std::shared_ptr<LogicSer::Position> p, int32_t speed) {
    auto r = std::make_shared<MoveReply>();
    r->NewPosition = p;
    r->Speed = speed;
    return r;
  };
  // In the first row X and Y are both non-zero, so the mask is 3 and the header 7, then come two
  // little-endian words, -1 being four FF bytes. In the list row 02 is the count, and 300 is
  // 0x012C, which puts 2C 01 in front of six zero bytes.
  std::vector<BodyCase> cases = {
      {"X 1 Y -1", std::make_shared<MoveStick>(Stick(1, -1)), {0x07, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"X 0 Y 1", std::make_shared<MoveStick>(Stick(0, 1)), {0x05, 1, 0, 0, 0}},
      {"X 0 Y 0", std::make_shared<MoveStick>(Stick(0, 0)), {0x01}},
      {"name Ann", alter("Ann"), {0x03, 0x03, 0x41, 0x6E, 0x6E}},
      {"name empty", alter(""), {0x01}},
      {"name null", alter(nullptr), {0x03, 0x00}},
      {"name 李", alter("李"), {0x03, 0x03, 0xE6, 0x9D, 0x8E}},
      {"list 5 300", apart({5, 300}), {0x03, 0x02, 5, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0, 0, 0, 0, 0, 0}},
      {"list empty", apart({}), {0x01}},
      {"list of one 0", apart({0}), {0x03, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"nested 12 -3", reply(Cell(12, -3), 0), {0x03, 0x07, 0x0C, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF}},
      {"nested all absent", reply(Cell(0, 0), 5), {0x07, 0x01, 0x05, 0, 0, 0}},
      {"nested null", reply(nullptr, 5), {0x05, 0x05, 0, 0, 0}},
      {"no fields", std::make_shared<Empty>(), {0x01}},
      {"collections empty, text empty", [] {
         auto m = std::make_shared<Mixed>();
         // The empty string has to be set: a text starts out null, and a null text is written as
         // present with length 0, which would put Tail's bit in the header.
         m->Tail = "";
         return m;
       }(), {0x01}},
      {"null record", nullptr, {0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The row with a null pointer goes through the same call and must give the single byte 00,
    // which differs from the 01 of a record with no fields present.
    Bytes body = Proto::Marshal(c.record.get());
    EXPECT_EQ(body, c.body);
  }
  // Reading gives a record that writes the same body again.
  EXPECT_EQ(Proto::Marshal(Proto::Unmarshal<MoveReply>(Bytes{0x03, 0x07, 0x0C, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF})),
            (Bytes{0x03, 0x07, 0x0C, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF}));
  auto r = Proto::Unmarshal<MoveReply>(Bytes{0x07, 0x01, 0x05, 0, 0, 0});
  // The nested header 01 stands for a record with all its fields absent, so the pointer must be
  // set.
  ASSERT_TRUE(r && r->NewPosition);
  EXPECT_EQ(r->NewPosition->X, 0);
  EXPECT_EQ(r->Speed, 5);
  auto s = Proto::Unmarshal<MoveStick>(Bytes{0x07, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(s->X, 1);
  EXPECT_EQ(s->Y, -1);
  auto t = Proto::Unmarshal<TakeApart>(Bytes{0x03, 0x02, 5, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(t->ItemUid, (std::vector<int64_t>{5, 300}));
}

// A clone shows what a round trip through the body does to text: an empty Name is absent (01) and
// reads back null, while a null Name is sent as 03 00 and reads back empty.
TEST(ProtoBody, NullAndEmptyTextSwapAndCloneIsIndependent) {
  AlterName a;
  a.Name = "";
  EXPECT_TRUE(Proto::CloneObject(a)->Name.IsNull());
  a.Name = nullptr;
  auto copy = Proto::CloneObject(a);
  EXPECT_FALSE(copy->Name.IsNull());
  EXPECT_EQ(copy->Name, "");

  Mixed m;
  m.Names = {nullptr, "", "Ann"};
  m.Cells = {Cell(1, 2), nullptr};
  auto c = Proto::CloneObject(m);
  ASSERT_EQ(c->Names.size(), 3u);
  EXPECT_EQ(c->Names[0], "");  // a null element travels as 00 and reads back empty
  EXPECT_EQ(c->Names[2], "Ann");
  ASSERT_EQ(c->Cells.size(), 2u);
  EXPECT_EQ(c->Cells[1], nullptr);
  // Changing the clone's cell must not reach the source, so the nested records have to be new ones
  // and not shared pointers.
  c->Cells[0]->X = 99;
  EXPECT_EQ(m.Cells[0]->X, 1);
  EXPECT_EQ(Proto::CloneObject(std::shared_ptr<Mixed>()), nullptr);
}

TEST(ProtoBody, CollectionsKeepTheEnclosingMask) {
  Mixed m;
  m.Cells = {Cell(1, 0), nullptr};
  m.After = 7;
  m.Names = {nullptr, "", "Ann"};
  m.Counts.Set(3, 4);
  m.Flags.Set("k", true);
  m.ByUid.Set(9, Cell(0, 2));
  m.Raw = {1, 2, 3};
  m.Tail = "z";
  Bytes body = Proto::Marshal(m);
  // All eight bits are set, so the header is 255 * 2 + 1 = 511, as a varint FF 03. The nested
  // cells have masks of their own: Cell(1, 0) starts with 03 for X alone and Cell(0, 2) with 05
  // for Y alone, and neither may disturb the 255 that decides the fields after them.
  Bytes want = {0xFF, 0x03,                    // header: 8 fields present
                0x02, 0x03, 1, 0, 0, 0, 0x00,  // Cells: a cell with X 1, a null
                7, 0, 0, 0,                    // After
                0x03, 0x00, 0x00, 0x03, 'A', 'n', 'n',
                0x01, 3, 0, 0, 0, 4, 0, 0, 0,
                0x01, 0x01, 'k', 0x01,
                0x01, 9, 0, 0, 0, 0, 0, 0, 0, 0x05, 2, 0, 0, 0,
                0x03, 1, 2, 3,
                0x01, 'z'};
  EXPECT_EQ(body, want);
  auto back = Proto::Unmarshal<Mixed>(body);
  EXPECT_EQ(back->After, 7);
  EXPECT_EQ(back->Tail, "z");
  EXPECT_EQ(*back->Counts.Find(3), 4);
  EXPECT_EQ(back->ByUid.Find(9)->get()->Y, 2);
  EXPECT_EQ(back->Raw, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ProtoBody, AccountInfoHeaders) {
  LogicSer::AccountInfo a;
  a.UUID = 1;
  a.Name = "n";
  a.SdkName = a.ServerName = a.GuildName = "";  // a null text would be sent
  Bytes body = Proto::Marshal(a);
  // UUID and Name are the only fields present, at bits 0 and 3: mask 9 gives 9 * 2 + 1 = 19. Bit 7
  // of the byte is clear, so the header ends here.
  EXPECT_EQ(body[0], 0x13);
  // An empty guild name is not sent and arrives null.
  auto role = Proto::Unmarshal<LogicSer::AccountInfo>(body);
  EXPECT_EQ(role->Name, "n");
  EXPECT_TRUE(role->GuildName.IsNull());

  LogicSer::AccountInfo full;
  Serializer::TypeOf<LogicSer::AccountInfo>().fill(full, 7);
  body = Proto::Marshal(full);
  // Six bytes of seven bits plus the five bits of 1F make 47 ones. The lowest is the header's own
  // bit, so 46 fields are present.
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 7), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}));
  auto back = Proto::Unmarshal<LogicSer::AccountInfo>(body);
  ASSERT_TRUE(back);
  EXPECT_TRUE(Serializer::DeepEqual(*back, full));
  EXPECT_EQ(Proto::Marshal(back), body);
}

TEST(ProtoBody, AllAbsentBodyReadsAsConstructed) {
  auto a = Proto::Unmarshal<LogicSer::AccountInfo>(Bytes{0x01});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->UUID, 0);
  EXPECT_TRUE(a->GuildName.IsNull());
  // An absent record field gives a null pointer, not a record with absent fields.
  EXPECT_EQ(a->Package, nullptr);
  EXPECT_TRUE(a->Equip.empty() && a->SlotList.empty() && a->HeroList.empty());
  EXPECT_EQ(a->PosIndexNumber, LogicSer::SkillOnPosIndex::One);
  // Whatever the variable held before, an absent field takes its absent value.
  Mixed m;
  m.After = 5;
  m.Tail = "x";
  m.Counts.Set(1, 1);
  Bytes one = {0x01};
  BinaryReader r(one);
  auto fresh = r.readStruct<Mixed>();
  EXPECT_EQ(fresh->After, 0);
  EXPECT_TRUE(fresh->Tail.IsNull());
}

TEST(ProtoBody, EnumsAndBoolsOnTheWire) {
  Side s;
  s.Camp = LogicSer::CampType::Enemy;
  EXPECT_EQ(Proto::Marshal(s), (Bytes{0x03, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Unknown values pass through; any non-zero byte is true.
  auto r = Proto::Unmarshal<Side>(Bytes{0x07, 7, 0, 0, 0, 0x02});
  EXPECT_EQ(static_cast<int32_t>(r->Camp), 7);
  EXPECT_TRUE(r->Flag);
  LogicSer::Item rubbish;
  rubbish.ItemType = LogicSer::EquipType::ItemTypeRUBBISH;
  // The header 81 02 is 1 + 2 * 128 = 257, so the mask is 128 and ItemType sits at bit 7. The four
  // bytes after it are the enum value 999 as a little-endian word.
  EXPECT_EQ(Proto::Marshal(rubbish), (Bytes{0x81, 0x02, 0xE7, 0x03, 0, 0}));
}

TEST(ProtoReader, HeadersAndTrailingBytes) {
  EXPECT_EQ(Proto::Unmarshal<MoveStick>(Bytes{0x00}), nullptr);
  // The low bit of a header is not examined: 02 starts a record whose mask is 1.
  auto s = Proto::Unmarshal<MoveStick>(Bytes{0x02, 4, 0, 0, 0});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->X, 4);
  EXPECT_EQ(s->Y, 0);  // beyond the mask's highest bit: absent
  // Mask bits past the last field are ignored; bytes after the record are never read.
  s = Proto::Unmarshal<MoveStick>(Bytes{0x0F, 1, 0, 0, 0, 2, 0, 0, 0, 0xEE, 0xEE});
  EXPECT_EQ(s->Y, 2);
}

TEST(ProtoBody, Varints) {
  struct Case {
    uint64_t value;
    Bytes bytes;
  };
  // Seven bits go in each byte, lowest first, with bit 7 set while more follow: 300 is 2 * 128 +
  // 44, so 44 + 128 gives AC, then 02. The last row is the largest value that survives in eight
  // bytes.
  for (const Case& c : std::vector<Case>{{0, {0x00}},
                                         {1, {0x01}},
                                         {127, {0x7F}},
                                         {128, {0x80, 0x01}},
                                         {129, {0x81, 0x01}},
                                         {300, {0xAC, 0x02}},
                                         {16383, {0xFF, 0x7F}},
                                         {16384, {0x80, 0x80, 0x01}},
                                         {(1ULL << 56) - 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}}) {
    SCOPED_TRACE(c.value);
    BinaryWriter w;
    w.writeLength(c.value);
    EXPECT_EQ(w.ToBytes(), c.bytes);
    BinaryReader r(c.bytes);
    EXPECT_EQ(r.readLength(), c.value);
    EXPECT_EQ(r.Remaining(), 0u);
  }
  // 2^56 and more: eight bytes, all with bit 7 set; the reader stops after the 8th byte, takes
  // the low 56 bits, and leaves the next byte for the next value.
  BinaryWriter w;
  w.writeLength(1ULL << 56);
  EXPECT_EQ(w.ToBytes(), Bytes(8, 0x80));
  Bytes b = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x05};
  BinaryReader r(b);
  EXPECT_EQ(r.readLength(), 0u);
  EXPECT_EQ(r.GetUint8(), 0x05);
}

TEST(ProtoReader, RepeatedMapKeyReplacesInPlace) {
  // Counts map: pairs (1,10) (2,20) (1,30).
  Bytes body = {0x11, 0x03, 1, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 20, 0, 0, 0, 1, 0, 0, 0, 30, 0, 0, 0};
  auto m = Proto::Unmarshal<Mixed>(body);
  // The count of 3 is the number of pairs read, not the size of the result: the third pair finds
  // key 1 and overwrites its 10 with 30, and key 1 stays in front of key 2.
  ASSERT_EQ(m->Counts.size(), 2u);
  EXPECT_EQ(m->Counts.begin()->first, 1);
  EXPECT_EQ(m->Counts.begin()->second, 30);
  EXPECT_EQ(std::next(m->Counts.begin())->second, 20);
}

// Decodes `body` as a T; true when it failed with a reason and handed out no record.
template <class T>
bool FailsCleanly(const Bytes& body) {
  // The pointer starts with a record in it, so that finding it null afterwards proves TryUnmarshal
  // cleared it and did not simply leave it alone.
  auto out = std::make_shared<T>();
  std::string error;
  return !Proto::TryUnmarshal(body, out, &error) && out == nullptr && !error.empty();
}

TEST(ProtoReader, MalformedBodiesFailWithoutARecord) {
  struct Case {
    const char* what;
    Bytes body;
    bool (*fails)(const Bytes&);
  };
  // Several rows claim more than the body holds. In the 2^48 row the seventh byte of the count,
  // 40, adds 64 shifted by 42 bits; the long text row claims 2^32 - 1 bytes with one left.
  // Reserving memory for such a count before comparing it with the bytes left could fail in some
  // other way than with a reason.
  std::vector<Case> cases = {
      {"empty body", {}, FailsCleanly<MoveStick>},
      {"inside a number", {0x07, 1, 0, 0, 0, 0xFF, 0xFF}, FailsCleanly<MoveStick>},
      {"inside a text", {0x03, 0x05, 'A', 'n'}, FailsCleanly<AlterName>},
      {"inside a nested record", {0x03, 0x07, 0x0C, 0, 0, 0}, FailsCleanly<MoveReply>},
      {"inside a varint", {0x03, 0x80}, FailsCleanly<TakeApart>},
      {"list count 2^48", {0x03, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x40, 0}, FailsCleanly<TakeApart>},
      {"list count above the bytes left", {0x03, 0x02, 5, 0, 0, 0, 0, 0, 0, 0}, FailsCleanly<TakeApart>},
      {"text length beyond the bytes", {0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}, FailsCleanly<AlterName>},
      {"map count beyond the bytes", {0x11, 0x02, 1, 0, 0, 0, 10, 0, 0, 0}, FailsCleanly<Mixed>},
      {"byte list beyond the bytes", {0x81, 0x01, 0x04, 1, 2, 3}, FailsCleanly<Mixed>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.fails(c.body));
  }
  EXPECT_THROW(Proto::Unmarshal<MoveStick>(Bytes{}), Serializer::DecodeError);
}

TEST(ProtoReader, NestingDeeperThanAnyRecordFails) {
  // Each 03 is a Node whose Next is present and the final 01 is the innermost one, so this body
  // nests kMaxDepth + 2 nodes and is refused. The second body nests exactly kMaxDepth and still
  // reads.
  Bytes deep(BinaryReader::kMaxDepth + 1, 0x03);
  deep.push_back(0x01);
  std::shared_ptr<Node> n;
  EXPECT_FALSE(Proto::TryUnmarshal(deep, n));
  Bytes fine(BinaryReader::kMaxDepth - 1, 0x03);
  fine.push_back(0x01);
  EXPECT_TRUE(Proto::TryUnmarshal(fine, n));
  EXPECT_TRUE(n);
}

TEST(ProtoReader, TextIsDecodedAsUtf8) {
  struct Case {
    Bytes bytes;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{{{0xE6, 0x9D, 0x8E}, "李"},
                                         {{'a', 0xFF, 'b'}, "a\xEF\xBF\xBD" "b"},
                                         {{0xE6, 0x9D}, "\xEF\xBF\xBD"},  // cut sequence: one replacement
                                         {{0xED, 0xA0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}}) {
    // The length fits one varint byte because every case is shorter than 128 bytes. ED A0 80 would
    // encode a surrogate, which UTF-8 does not allow; each of its three bytes becomes a
    // replacement of its own.
    Bytes body = {0x03, static_cast<uint8_t>(c.bytes.size())};
    body.insert(body.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(Proto::Unmarshal<AlterName>(body)->Name, c.text);
  }
}

TEST(ProtoReader, ByteOrderAndRawReads) {
  Bytes b = {0x01, 0x02};
  EXPECT_EQ(BinaryReader(b, ByteOrder::BigEndian).GetUint16(), 258);
  EXPECT_EQ(BinaryReader(b, ByteOrder::LittleEndian).GetUint16(), 513);
  Bytes ones = {0xFF, 0xFF};
  BinaryReader signedReader(ones);
  int16_t minusOne = 0;
  signedReader.ReadRaw(minusOne);  // signed kinds take their unsigned twin's bits
  EXPECT_EQ(minusOne, -1);
  Bytes three = {1, 2, 3};
  BinaryReader r(three);
  BinaryReader copy = r.Backup();
  uint8_t out[2] = {};
  // Three bytes are left in the body, so only the size of the destination can make this fail.
  // Nothing is taken on failure: the next call still reads 1 and 2.
  EXPECT_THROW(r.GetArray(out, 3), Serializer::DecodeError);  // does not fit the destination
  r.GetArray(out, 2);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(copy.GetUint8(), 1);  // the backup advanced on its own
  EXPECT_EQ(r.GetUint8(), 3);
  EXPECT_THROW(r.GetUint8(), Serializer::DecodeError);
}

TEST(ProtoWriter, BufferGrowsByDoubling) {
  BinaryWriter w;
  for (int i = 0; i < 256; ++i) w.PutUint8(static_cast<uint8_t>(i));
  EXPECT_EQ(w.Capacity(), 256u);
  w.PutUint8(0xAB);
  // The first 256 bytes leave the buffer exactly full, so one more byte doubles it; the checks
  // below show that what was written before the growth is kept.
  EXPECT_EQ(w.Capacity(), 512u);
  Bytes out = w.ToBytes();
  ASSERT_EQ(out.size(), 257u);
  EXPECT_EQ(out[255], 255);
  EXPECT_EQ(out[256], 0xAB);
}

TEST(ProtoWriter, ByteOrderAndFloats) {
  BinaryWriter be(ByteOrder::BigEndian), le(ByteOrder::LittleEndian);
  for (BinaryWriter* w : {&be, &le}) {
    w->PutUint32(1);
    w->PutUint16(258);
    w->PutUint64(1);
  }
  EXPECT_EQ(be.ToBytes(), (Bytes{0, 0, 0, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(le.ToBytes(), (Bytes{1, 0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  BinaryWriter f;
  f.WriteRaw(1.0f);
  f.WriteRaw(1.0);
  // Floats go out as their IEEE 754 bits, low byte first: 1.0f is 3F800000 and 1.0 is
  // 3FF0000000000000.
  EXPECT_EQ(f.ToBytes(), (Bytes{0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(BinaryReader::Int32BitsToSingle(BinaryWriter::SingleToInt32Bits(2.5f)), 2.5f);
}

TEST(ProtoWriter, PresenceState) {
  BinaryWriter w;
  // The argument says whether the field is absent, so false sets the bit: false, true, false gives
  // 1 + 4 = 5. The order is the bit of the next field and has moved three places, from 1 to 8.
  w.Detect(false);
  w.Detect(true);
  w.Detect(false);
  EXPECT_EQ(w.GetFlag(), 5u);
  EXPECT_EQ(w.GetOrder(), 8u);
  w.Reset();
  w.SetFlag(0);
  // With mask 0 the value is dropped. Each write takes its turn at the next bit whether or not it
  // puts out bytes, so with mask 5 the values 1 and 3 are written and 2 is skipped.
  w.WriteInt32(9);
  EXPECT_EQ(w.Position(), 0u);
  w.SetFlag(5);
  w.WriteInt32(1);
  w.WriteInt32(2);
  w.WriteInt32(3);
  EXPECT_EQ(w.ToBytes(), (Bytes{1, 0, 0, 0, 3, 0, 0, 0}));
  BinaryWriter raw;
  raw.LuaWriteFlag(3);
  raw.SetFlag(1);
  raw.Write(std::vector<NullableString>{nullptr, "", "Ann"});
  // Setting the flag starts again at bit 0; the list above has used up the one bit that was set,
  // and the map needs one of its own.
  raw.SetFlag(1);
  raw.Write(OrderedMap<int32_t, bool>{{7, true}});
  EXPECT_EQ(raw.ToBytes(), (Bytes{0x03, 0x03, 0x00, 0x00, 0x03, 'A', 'n', 'n', 0x01, 7, 0, 0, 0, 0x01}));
}

TEST(OrderedMap, KeepsFirstInsertionOrder) {
  for (int n : {5, 40}) {  // below and above the size at which an index is kept
    OrderedMap<int32_t, int32_t> m;
    for (int i = n; i > 0; --i) m.Set(i, i);
    // Key n went in first, so setting it again must change the value and leave the entry in front.
    m.Set(n, -1);
    EXPECT_EQ(m.begin()->second, -1);
    EXPECT_EQ(m.Erase(n - 1), 1u);
    EXPECT_EQ(m.Erase(1000), 0u);
    // Keys went in as n, n - 1, n - 2 and so on, so with n - 1 gone the second entry is n - 2,
    // which is 38 for n = 40. Looking up key 1 then checks the entry furthest behind the gap.
    EXPECT_EQ(std::next(m.begin())->first, n - 2);
    EXPECT_EQ(m.Find(n - 1), nullptr);
    EXPECT_EQ(*m.Find(1), 1);
    m[1000] = 3;
    EXPECT_EQ(std::prev(m.end())->first, 1000);
    // That is n keys, less the erased one, plus 1000, which operator[] appended at the end.
    EXPECT_EQ(m.size(), static_cast<size_t>(n));
  }
}

}  // namespace
