// Every registered class, generically: counts per namespace, message ids, round trips and
// truncated bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_log.h"
#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Protocol::Connection;
using Protocol::Registry;
namespace Proto = Serializer::Proto;

// Reads `body` as a record of `type`, the way a connection does when it knows the class only by
// its message id.
std::shared_ptr<Serializer::ISerializable> Decode(const Serializer::RecordType& type, const Bytes& body) {
  return Proto::Unmarshal(type, body);
}

TEST(Registry, ClassCountsPerNamespace) {
  const Registry& r = Registry::Instance();
  EXPECT_EQ(r.CountInNamespace("CommonProtocol"), 4u);
  EXPECT_EQ(r.CountInNamespace("LoginSer"), 16u);
  EXPECT_EQ(r.CountInNamespace("Chat"), 9u);
  EXPECT_EQ(r.CountInNamespace("WorldBattle"), 17u);
  EXPECT_EQ(r.Records().size(), 325u);
  size_t withoutFields = 0;
  for (const Serializer::RecordType* type : r.Records()) withoutFields += type->fieldCount == 0;
  EXPECT_EQ(withoutFields, 78u);
  for (const char* shared : {"AccountInfo", "Item", "Attribute", "Package", "SimpleItem", "Position", "AdTime",
                             "AutoSell", "FashionInfo", "SkillInfo", "PosSkill", "MineRoleData", "HeroData",
                             "EquipSlotStrength"})
    EXPECT_NE(r.FindRecord(std::string("LogicSer::") + shared), nullptr) << shared;
  EXPECT_EQ(r.FindRecord("LogicSer::AccountInfo")->fieldCount, 46u);
  EXPECT_EQ(r.FindRecord("LogicSer::Item")->fieldCount, 12u);
  EXPECT_EQ(r.FindRecord("LogicSer::Attribute")->fieldCount, 29u);
}

TEST(Registry, MessageIdsPerConnection) {
  const Registry& r = Registry::Instance();
  struct Case {
    Connection connection;
    int32_t id;
    const char* request;
    const char* reply;
  };
  for (const Case& c : std::vector<Case>{
           {Connection::Game, 100, nullptr, "CommonProtocol::ErrorCode"},
           {Connection::Chat, 100, nullptr, "CommonProtocol::ErrorCode"},
           {Connection::Login, 101, "CommonProtocol::GMControl", nullptr},
           {Connection::Login, 1001, nullptr, "CommonProtocol::ResGMControl"},
           {Connection::Login, 2000, "LoginSer::ReqLoginToSer", "LoginSer::ResLoginToSer"},
           {Connection::Login, 1999, "LoginSer::ReqSDKLogin", "LoginSer::ResSDKLogin"},
           {Connection::Login, 12000, nullptr, "LoginSer::NewClientNotify"},
           {Connection::Chat, 520, "Chat::ReqChat", "Chat::ResChat"},
           {Connection::Chat, 1700, nullptr, "Chat::PlayerOnlineStateNotify"},
           {Connection::WorldBattle, 600, "WorldBattle::ReqRegisterBattleServer",
            "WorldBattle::ResRegisterBattleServer"},
           {Connection::WorldBattle, 1605, nullptr, "WorldBattle::RoleBuffDamageNotify"},
       }) {
    const Protocol::MessageEntry* e = r.Find(c.connection, c.id);
    ASSERT_NE(e, nullptr) << c.id;
    EXPECT_EQ(e->request ? std::string(e->request->name) : "", c.request ? c.request : "") << c.id;
    EXPECT_EQ(e->reply ? std::string(e->reply->name) : "", c.reply ? c.reply : "") << c.id;
  }
  // The two position records are distinct classes with one layout.
  EXPECT_NE(r.FindRecord("WorldBattle::Position"), r.FindRecord("LogicSer::Position"));
  // Ids count per connection: the chat line id means nothing on the login connection.
  EXPECT_EQ(r.Find(Connection::Login, 520), nullptr);
  EXPECT_EQ(r.Find(Connection::Chat, 2000), nullptr);
}

// A second registration of an id on one connection keeps the first and reports the clash in the
// engine log (not on standard error, which the console and the tests do not see).
TEST(Registry, AnIdRegisteredTwiceKeepsTheFirstAndIsLogged) {
  std::vector<std::string> errors;
  const int sink = engine::EngineLog::AddSink([&](engine::LogLevel type, std::string_view line) {
    if (type == engine::LogLevel::Error) errors.emplace_back(line);
  });
  Registry r;
  const Serializer::RecordType* first = Registry::Instance().FindRecord("Chat::ReqChat");
  const Serializer::RecordType* second = Registry::Instance().FindRecord("Chat::ResChat");
  ASSERT_TRUE(first && second);
  r.AddMessage(Connection::Chat, 520, first, nullptr, false);
  r.AddMessage(Connection::Chat, 520, second, nullptr, false);
  r.AddMessage(Connection::Login, 520, second, nullptr, false);  // another connection: no clash
  engine::EngineLog::RemoveSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "protocol registry: message id 520 registered twice on connection 2");
  EXPECT_EQ(r.Find(Connection::Chat, 520)->request, first);
  EXPECT_EQ(r.Find(Connection::Login, 520)->request, second);
}

TEST(Registry, EveryClassRoundTripsWithEveryFieldPresentAndAbsent) {
  const Registry& r = Registry::Instance();
  ASSERT_FALSE(r.Records().empty());
  for (const Serializer::RecordType* type : r.Records()) {
    SCOPED_TRACE(type->name);
    // Every field absent: the one-byte body reads as a fresh record (zeros, null texts and
    // records, empty collections).
    auto back = Decode(*type, Bytes{0x01});
    ASSERT_TRUE(back);
    EXPECT_TRUE(type->equal(*back, *type->create()));
    // A null text is sent (as count 0) and reads back empty, which is then absent: a second pass
    // over the all-absent record must give the one-byte body again.
    back = Decode(*type, Proto::Marshal(*back));
    ASSERT_TRUE(back);
    EXPECT_EQ(Proto::Marshal(*back), Bytes{0x01});
    Bytes body;
    if (type->fieldCount == 0) {
      EXPECT_EQ(Proto::Marshal(*type->create()), Bytes{0x01});
    }

    // Every field present: all mask bits set, and the same values read back.
    for (uint64_t seed : {1u, 2u}) {
      auto full = type->create();
      type->fill(*full, seed);
      body = Proto::Marshal(*full);
      Serializer::BinaryReader header(body);
      uint64_t mask = header.readLength() >> 1;
      EXPECT_EQ(mask, type->fieldCount == 0 ? 0 : (~0ULL >> (64 - type->fieldCount)));
      back = Decode(*type, body);
      ASSERT_TRUE(back);
      EXPECT_TRUE(type->equal(*back, *full));
      EXPECT_EQ(Proto::Marshal(*back), body);
    }
  }
}

TEST(Registry, EveryTruncatedFullBodyFails) {
  // With every field present each byte belongs to the record, so every shorter prefix must fail
  // and hand out nothing.
  for (const Serializer::RecordType* type : Registry::Instance().Records()) {
    SCOPED_TRACE(type->name);
    auto full = type->create();
    type->fill(*full, 3);
    Bytes body = Proto::Marshal(*full);
    for (size_t n = 0; n < body.size(); ++n) {
      Bytes prefix(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_THROW(Decode(*type, prefix), Serializer::DecodeError) << "prefix of " << n << " bytes";
    }
  }
}

}  // namespace
