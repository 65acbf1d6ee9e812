// A started server with one new role (fixed clock, the --guild guild) that a test can give
// rebirths, levels and items by editing its stored file between two runs, the way a later run
// finds them; items arrive through a mail, as a player's would.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "tests/devserver/devserver_fixture.h"
#include "tools/devserver/canned_world.h"
#include "tools/devserver/role_store.h"

namespace devserver_test {


class RoleEditTest : public DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    options.clock = [] { return kFixedNoon; };
    options.guildName = "测试行会";
    StartServer();
    clients.push_back(std::make_unique<FrameClient>());
    role = NewRole(g(), kAccount, "勇士");
    ASSERT_TRUE(role);
  }
  // Stops the server, edits the one stored role, starts again and logs the role back in: the
  // role as the login hands it over.
  void EditRole(const std::function<void(devserver::StoredRole&)>& edit) {
    clients.back()->Close();
    StopServer();
    {
      devserver::RoleStore store(options.dataFolder / "roles", {"1", "2"});
      std::string error;
      ASSERT_TRUE(store.Load(error)) << error;
      auto all = store.RolesOf("2");
      ASSERT_EQ(all.size(), 1u);
      edit(*all[0]);
      ASSERT_TRUE(store.SaveNow(*all[0]));
    }
    StartServer();
    auto logged = GameLogin(g(), TokenFor(kAccount, "secret-pw-1", "2", false));
    ASSERT_TRUE(logged.reply && logged.reply->Info);
    role = logged.reply->Info;
  }
  // A mail with the items, taken: the bag entries it gave, by item id.
  std::map<int32_t, std::shared_ptr<LogicSer::Item>> Receive(const std::vector<std::pair<int32_t, int64_t>>& items) {
    EditRole([&](devserver::StoredRole& r) {
      auto mail = std::make_shared<LogicSer::Mail>();
      mail->MailId = "test-gift";
      mail->SendTime = kFixedNoon;
      mail->EndTime = kFixedNoon + 86400;
      for (auto [id, count] : items) {
        auto a = std::make_shared<LogicSer::SimpleItem>();
        a->ItemId = id;
        a->Count = count;
        mail->ItemList.push_back(a);
      }
      r.Mails.push_back(mail);
    });
    LogicSer::ReqTakeRewardMail take;
    take.MailUidList.Set("test-gift", true);
    EXPECT_TRUE(Call<LogicSer::ResTakeRewardMail>(g(), Id(LogicSer::MsgId::TakeRewardMail), take).reply);
    std::map<int32_t, std::shared_ptr<LogicSer::Item>> out;
    received.clear();
    if (auto push = WaitPush<LogicSer::ItemChangeNotify>(g(), Id(LogicSer::MsgId::ItemChangeNotify), 3s)) {
      for (const auto& i : push->List) out[i->ItemId] = i;
      received = push->List;
    }
    return out;
  }
  std::string Refusal(int32_t id, const Serializer::ISerializable& req) {
    auto a = Call<LogicSer::ResEnterGame>(g(), id, req);
    return a.error ? a.error->Info.str() : "(no refusal)";
  }

  static constexpr const char* kAccount = "edit01";
  // The game connection of each run, the last one in use.
  FrameClient& g() { return *clients.back(); }
  std::vector<std::unique_ptr<FrameClient>> clients;
  std::shared_ptr<LogicSer::AccountInfo> role;
  std::vector<std::shared_ptr<LogicSer::Item>> received;  // every entry of the last Receive
};

}  // namespace devserver_test
