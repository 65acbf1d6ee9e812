// Bodies of game-server messages byte for byte, and what they read back as.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/logic/logic_ser.h"
#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"
#include "protocol/serializer/record_type.h"

namespace {

using namespace LogicSer;
namespace Proto = Serializer::Proto;
using Bytes = std::vector<uint8_t>;
using RecordPtr = std::shared_ptr<Serializer::ISerializable>;

// The separating space goes in front of each byte except the first, so the text has no trailing
// blank and can be compared with the hand-written examples as it stands. Four characters in buf
// hold the longest piece: a space, two digits and the terminating zero. An empty body gives an
// empty string.
std::string Hex(const Bytes& bytes) {
  std::string out;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", b);
    out += buf;
  }
  return out;
}

// Reads two digits and then steps over one separator, so the input must have exactly one character
// between bytes. For "03 00" it reads at 0 and 3 and stops at 6. Text that does not start with a
// hex digit at such a position makes std::stoul throw, which fails the test.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 2 <= hex.size(); i += 3)
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Decodes `body` as the registered class `name`, as a connection does for a received frame.
RecordPtr Decode(const char* name, const Bytes& body) {
  // A null result can mean an unregistered name as well as a body that did not decode, so a
  // misspelt class name in an example shows up as a failed decode.
  const Serializer::RecordType* type = Protocol::Registry::Instance().FindRecord(name);
  return type ? Proto::Unmarshal(*type, body) : nullptr;
}

// T must be named by the caller, because it can't be deduced from a lambda passed as
// std::function. Naming it also fixes what `auto& r` means in the lambdas. Fields that fill leaves
// alone keep the values of a newly made record, and the examples rely on this for absent fields.
template <class T>
std::shared_ptr<T> Make(std::function<void(T&)> fill) {
  auto r = std::make_shared<T>();
  fill(*r);
  return r;
}

// Takes the class from the template argument instead of looking up its name in the registry, so
// the result is already typed and the fields can be read without a cast.
template <class T>
std::shared_ptr<T> Decoded(const std::string& hex) {
  return Proto::Unmarshal<T>(FromHex(hex));
}

// Always returns a record, even for 0, 0. This matters on the wire: a cell at the origin is still
// written, as the single header byte 01, while a null position is left out of its owner
// altogether.
std::shared_ptr<Position> Cell(int32_t x, int32_t y) {
  auto p = std::make_shared<Position>();
  p->X = x;
  p->Y = y;
  return p;
}

// The hex text serves both as the expected output and as the input to decode, so it must be
// spelled as Hex writes it: upper case, with single spaces.
struct Example {
  const char* name;  // registered class name
  RecordPtr record;
  const char* hex;
};

// Examples whose record reads back equal to itself (no empty or null texts).
const std::vector<Example>& Examples() {
  // A body starts with a header whose lowest bit is 1 and whose next bits say which fields follow,
  // the first field in bit 0 of that mask. Y alone in ReqMoveStick gives (2 << 1) | 1 = 05, both
  // fields (3 << 1) | 1 = 07. Numbers are little-endian at full width, so 300 as a 64-bit uid is
  // 2C 01 and six zero bytes. Zero numbers, false, empty lists and null records are left out.
  // Texts, lists and maps begin with a count; for texts it counts UTF-8 bytes, so the two
  // characters of the guild name give 06.
  static const std::vector<Example> examples = {
      {"LogicSer::ReqMoveStick", Make<ReqMoveStick>([](auto& r) { r.X = 1, r.Y = -1; }), "07 01 00 00 00 FF FF FF FF"},
      {"LogicSer::ReqMoveStick", Make<ReqMoveStick>([](auto& r) { r.Y = 1; }), "05 01 00 00 00"},
      {"LogicSer::ReqMoveStick", std::make_shared<ReqMoveStick>(), "01"},
      {"LogicSer::ReqAlterName", Make<ReqAlterName>([](auto& r) { r.Name = "Ann"; }), "03 03 41 6E 6E"},
      {"LogicSer::ReqTakePartEquipRefine", Make<ReqTakePartEquipRefine>([](auto& r) { r.ItemUid = {5, 300}; }),
       "03 02 05 00 00 00 00 00 00 00 2C 01 00 00 00 00 00 00"},
      {"LogicSer::ReqTakePartEquipRefine", std::make_shared<ReqTakePartEquipRefine>(), "01"},
      {"LogicSer::ResMoveStick", Make<ResMoveStick>([](auto& r) { r.NewPosition = Cell(12, -3); }),
       "03 07 0C 00 00 00 FD FF FF FF"},
      {"LogicSer::ResMoveStick", Make<ResMoveStick>([](auto& r) { r.NewPosition = Cell(0, 0), r.Speed = 5; }),
       "07 01 05 00 00 00"},
      {"LogicSer::ResMoveStick", Make<ResMoveStick>([](auto& r) { r.Speed = 5; }), "05 05 00 00 00"},
      // Replies whose arrival is the whole message.
      {"LogicSer::ResEnterGame", std::make_shared<ResEnterGame>(), "01"},
      {"LogicSer::ResAlterName", std::make_shared<ResAlterName>(), "01"},
      {"LogicSer::ResAutoGameOption", std::make_shared<ResAutoGameOption>(), "01"},
      {"LogicSer::ResWatchAd", std::make_shared<ResWatchAd>(), "01"},
      {"LogicSer::ResInputCheckLineString", std::make_shared<ResInputCheckLineString>(), "01"},
      {"LogicSer::ResSendGameLineNotice", std::make_shared<ResSendGameLineNotice>(), "01"},
      {"LogicSer::ZeroTimeInvokeNotify", std::make_shared<ZeroTimeInvokeNotify>(), "01"},
      {"LogicSer::ResMailList", std::make_shared<ResMailList>(), "01"},
      // Maps and battle.
      {"LogicSer::ReqGameInstanceEnterMap", Make<ReqGameInstanceEnterMap>([](auto& r) { r.CnfMapId = 1; }),
       "03 01 00 00 00"},
      {"LogicSer::BattleDataNotify", Make<BattleDataNotify>([](auto& r) { r.Msg = std::make_shared<BattleDataBean>(); }),
       "03 01"},
      {"LogicSer::BattleDataNotify", Make<BattleDataNotify>([](auto& r) {
         // The inner record has a header of its own: 09 = (4 << 1) | 1 marks only its third field.
         // The map follows as count 01, the key 5 in eight bytes, and the cell as a nested record
         // with header 07 and two four-byte coordinates.
         r.Msg = std::make_shared<BattleDataBean>();
         r.Msg->RoleMoving.Set(5, Cell(3, 4));
       }),
       "03 09 01 05 00 00 00 00 00 00 00 07 03 00 00 00 04 00 00 00"},
      // Items: client-built entries carry only ItemUUID and Count; a take-off names the slot in ItemUid.
      {"LogicSer::ReqUsedItem", Make<ReqUsedItem>([](auto& r) {
         // The list is written as count 01 followed by the item. Its header 0D = (6 << 1) | 1 has
         // mask bits 1 and 2 set and bit 0 clear, so the item's first field is absent. ItemUUID
         // and Count then take eight bytes each, while UseType takes four.
         r.UseType = 2;
         auto item = std::make_shared<Item>();
         item->ItemUUID = 7;
         item->Count = 3;
         r.List.push_back(item);
       }),
       "07 02 00 00 00 01 0D 07 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00"},
      {"LogicSer::ReqEquipItem", Make<ReqEquipItem>([](auto& r) { r.ItemUid = 8, r.Type = 2; }),
       "0D 08 00 00 00 00 00 00 00 02 00 00 00"},
      // Skills and heroes.
      {"LogicSer::ReqSwitchSkillPosIndex", std::make_shared<ReqSwitchSkillPosIndex>(), "01"},
      {"LogicSer::ReqSwitchSkillPosIndex", Make<ReqSwitchSkillPosIndex>([](auto& r) { r.TpIndex = SkillOnPosIndex::Two; }),
       "03 01 00 00 00"},
      {"LogicSer::ReqSetSkillOnPos", Make<ReqSetSkillOnPos>([](auto& r) { r.SkillId = 12, r.Tp = SkillOnPosIndex::Two; }),
       "0B 0C 00 00 00 01 00 00 00"},
      {"LogicSer::ReqSetSkillOnPos", Make<ReqSetSkillOnPos>([](auto& r) { r.Index = 3, r.Tp = SkillOnPosIndex::Two; }),
       "0D 03 00 00 00 01 00 00 00"},
      {"LogicSer::ReqHeroWearingEquip", Make<ReqHeroWearingEquip>([](auto& r) { r.Index = EquipIndex::RingOne, r.HeroNum = 2; }),
       "15 08 00 00 00 02 00 00 00"},
      {"LogicSer::ReqHeroWearingEquip", Make<ReqHeroWearingEquip>([](auto& r) {
         // With all four fields set the header is (15 << 1) | 1 = 1F. The example before this one
         // leaves Wearing false and ItemUid 0, which clears mask bits 0 and 2 and gives (10 << 1)
         // | 1 = 15. Wearing takes a single byte, the enum Index four.
         r.Wearing = true, r.Index = EquipIndex::RingOne, r.ItemUid = 1000, r.HeroNum = 2;
       }),
       "1F 01 08 00 00 00 E8 03 00 00 00 00 00 00 02 00 00 00"},
      // Guild.
      {"LogicSer::ReqGuildSetOfficer", Make<ReqGuildSetOfficer>([](auto& r) { r.PersonUid = 7, r.Tp = GuildPersonType::Officer; }),
       "07 07 00 00 00 00 00 00 00 01 00 00 00"},
      {"LogicSer::ReqGuildRequestOption", Make<ReqGuildRequestOption>([](auto& r) { r.UserId = {7}; }),
       "03 01 07 00 00 00 00 00 00 00"},
      {"LogicSer::ReqGuildRequestOption", Make<ReqGuildRequestOption>([](auto& r) { r.UserId = {7}, r.Reject = true; }),
       "07 01 07 00 00 00 00 00 00 00 01"},
      {"LogicSer::ReqGuildSetEnterMinLevel", std::make_shared<ReqGuildSetEnterMinLevel>(), "01"},
      {"LogicSer::ReqGuildSetEnterMinLevel", Make<ReqGuildSetEnterMinLevel>([](auto& r) { r.Level = 35; }), "03 23 00 00 00"},
      {"LogicSer::ReqGuildCreateGuild", Make<ReqGuildCreateGuild>([](auto& r) { r.GuildName = "行会"; }),
       "03 06 E8 A1 8C E4 BC 9A"},
      {"LogicSer::GuildEnterNotify", Make<GuildEnterNotify>([](auto& r) { r.GuildName = "ab", r.GuildId = 5; }),
       "07 02 61 62 05 00 00 00"},
      // Shops and trade market.
      {"LogicSer::ReqShowShopItemList", Make<ReqShowShopItemList>([](auto& r) { r.Tp = EquipType::ItemTypeWEAPON; }),
       "03 02 00 00 00"},
      {"LogicSer::ReqShowShopItemList", Make<ReqShowShopItemList>([](auto& r) { r.Tp = EquipType::ItemTypeRUBBISH; }),
       "03 E7 03 00 00"},
      {"LogicSer::ReqBuyShopItem", Make<ReqBuyShopItem>([](auto& r) { r.CnfId = 12, r.Count = 3; }),
       "07 0C 00 00 00 03 00 00 00"},
      {"LogicSer::ReqShopData", Make<ReqShopData>([](auto& r) { r.TownId = 3; }), "03 03 00 00 00"},
      {"LogicSer::ShopData", Make<ShopData>([](auto& r) { r.Id = 7, r.ShopInfo = "5#1#2#100"; }),
       "07 07 00 00 00 09 35 23 31 23 32 23 31 30 30"},
      {"LogicSer::ReqShopPutItemToSell", Make<ReqShopPutItemToSell>([](auto& r) {
         // The widths differ within one message: 5000 = 0x1388 is sent as 88 13 and six zero
         // bytes, while Count and NeedDiamond take four bytes each, 500 = 0x1F4 being F4 01 00 00.
         r.ItemUid = 5000, r.Count = 1, r.NeedDiamond = 500;
       }),
       "0F 88 13 00 00 00 00 00 00 01 00 00 00 F4 01 00 00"},
      {"LogicSer::ReqShopBuyItemFromShop", Make<ReqShopBuyItemFromShop>([](auto& r) { r.SellUid = "a1"; }), "03 02 61 31"},
      // Mining.
      {"LogicSer::ReqDigMineStart", std::make_shared<ReqDigMineStart>(), "01"},
      {"LogicSer::ReqDigMineStart", Make<ReqDigMineStart>([](auto& r) { r.Level = 1; }), "03 01 00 00 00"},
      {"LogicSer::ReqDigMineGetDigTool", Make<ReqDigMineGetDigTool>([](auto& r) { r.Ad = true; }), "03 01"},
      {"LogicSer::ReqDigMinePk", Make<ReqDigMinePk>([](auto& r) { r.RoleId = 123; }), "03 7B 00 00 00 00 00 00 00"},
      {"LogicSer::DigMineData", Make<DigMineData>([](auto& r) { r.BelongRole = 9, r.Name = "ab", r.Level = 1; }),
       "0F 09 00 00 00 00 00 00 00 02 61 62 01 00 00 00"},
      {"LogicSer::ResDigMineTakeReward", Make<ResDigMineTakeReward>([](auto& r) { r.PkTimes = 2; }), "05 02 00 00 00"},
      // Activities: the level board is the enum's zero value and travels absent.
      {"LogicSer::ReqRanKList", std::make_shared<ReqRanKList>(), "01"},
  };
  // The list is a local static, so it is built once, on the first call, and the returned reference
  // stays valid for the rest of the run.
  return examples;
}

// Checks each example in both directions. Writing is compared with the text, but reading starts
// from the text and not from the bytes just written, so a mistake made alike in writer and reader
// can't cancel itself out.
TEST(LogicSerBodies, ExamplesAreWrittenByteForByteAndReadBack) {
  for (const Example& e : Examples()) {
    // Several examples share a class name, so the trace adds the hex text to tell which one
    // failed.
    SCOPED_TRACE(std::string(e.name) + " " + e.hex);
    Bytes body = Proto::Marshal(e.record.get());
    EXPECT_EQ(Hex(body), e.hex);
    RecordPtr back = Decode(e.name, FromHex(e.hex));
    // Stops before back is dereferenced. It also means that the name was found in the registry, so
    // the type fetched next can be used without a check of its own.
    ASSERT_NE(back, nullptr);
    const Serializer::RecordType* type = Protocol::Registry::Instance().FindRecord(e.name);
    // Both records are held through the base class, so the comparison of their fields has to come
    // from the record type.
    EXPECT_TRUE(type->equal(*e.record, *back));
    // Writing the decoded record again shows that reading also restored which fields count as
    // absent.
    EXPECT_EQ(Hex(Proto::Marshal(back.get())), e.hex);
  }
}

TEST(LogicSerBodies, TextsSwapNullAndEmptyAcrossTheWire) {
  // An empty name is left out and reads back null; a null name is sent as count 0 and reads
  // back as the empty text.
  EXPECT_EQ(Hex(Proto::Marshal(Make<ReqAlterName>([](auto& r) { r.Name = ""; }))), "01");
  // A newly made request has a null Name. Its field is therefore marked in the header, 03 = (1 <<
  // 1) | 1, and the count 00 follows with no text bytes. This is the reverse of numbers, where the
  // untouched value is the one left out.
  EXPECT_EQ(Hex(Proto::Marshal(std::make_shared<ReqAlterName>())), "03 00");
  EXPECT_TRUE(Decoded<ReqAlterName>("01")->Name.IsNull());
  // Takes a copy, because the decoded record is a temporary that is gone at the end of this
  // statement.
  auto name = Decoded<ReqAlterName>("03 00")->Name;
  EXPECT_FALSE(name.IsNull());
  EXPECT_TRUE(name.empty());
}

TEST(LogicSerBodies, AbsentFieldsReadAsTheirDefaults) {
  // Expelled from the guild: no name, no id.
  auto expelled = Decoded<GuildEnterNotify>("01");
  EXPECT_TRUE(expelled->GuildName.IsNullOrEmpty());
  EXPECT_EQ(expelled->GuildId, 0);

  auto board = Decoded<ReqRanKList>("01");
  EXPECT_EQ(board->RankType, RankType::Level);

  // 05 = (2 << 1) | 1 marks only the second field. The reader must skip Reward without consuming
  // bytes, or the 02 would be taken as part of it.
  auto dig = Decoded<ResDigMineTakeReward>("05 02 00 00 00");
  EXPECT_TRUE(dig->Reward.empty());
  EXPECT_EQ(dig->PkTimes, 2);

  // Msg is present here but has no fields: 03 announces it and 01 is its whole body. That differs
  // from a body of just 01, where Msg itself would be absent.
  auto step = Decoded<BattleDataNotify>("03 01");
  ASSERT_NE(step->Msg, nullptr);
  EXPECT_TRUE(step->Msg->RoleList.empty() && step->Msg->ListOfDmg.empty() && step->Msg->RoleMoving.empty() &&
              step->Msg->DeadRoles.empty());
  EXPECT_EQ(step->Msg->BossBelongRoleUid, 0);
}

TEST(LogicSerBodies, BuyFromMarketReplyIsReadWithTheRequestClass) {
  // Looks the message up by connection and id, the way to learn which class a reply is decoded as,
  // instead of naming the class in the test.
  const Protocol::MessageEntry* entry =
      Protocol::Registry::Instance().Find(Protocol::Connection::Game, static_cast<int32_t>(MsgId::ShopBuyItemFromShop));
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->reply, nullptr);
  EXPECT_STREQ(entry->reply->name, "LogicSer::ReqShopBuyItemFromShop");
  // A reply in the form of the response class (no fields) reads as a request without SellUid.
  auto reply = std::static_pointer_cast<ReqShopBuyItemFromShop>(Proto::Unmarshal(*entry->reply, FromHex("01")));
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->SellUid.IsNull());
}

TEST(LogicSerBodies, EnemySideTravelsAsMinusOne) {
  // Enemy is the value -1, not zero, so it has to be sent, as FF FF FF FF. The cell at the origin
  // adds only its own header, 01. The owner's header 0xC1 doesn't fit in seven bits, so it is
  // split into 0x41 with the continuation bit, C1, and then 01.
  auto role = std::make_shared<SpawnRole>();
  role->CampType = CampType::Enemy;
  role->Location = Cell(0, 0);
  // Bits 5 and 6: header (0x60 << 1) | 1 = C1 01.
  EXPECT_EQ(Hex(Proto::Marshal(role)), "C1 01 FF FF FF FF 01");
  EXPECT_EQ(Proto::CloneObject(role)->CampType, CampType::Enemy);
}

}  // namespace
