// The login page's rules on their own: the input checks of its panels, the order of the server
// list and the remembered account, whose password lives in the protected store only.
#include <gtest/gtest.h>

#include "engine/platform/preference_store.h"
#include "engine/platform/protected_store.h"
#include "services/login_rules.h"
#include "tests/support/harness/harness.h"

namespace {

using LoginRules::ServerList;

// Counts units rather than bytes: "龙" repeated 20 times is 20 characters but 60 bytes in UTF-8. An
// n of zero or less gives an empty string.
std::string Repeat(const char* unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// A check returns no value when it accepts its input. Turning that into "ok" lets acceptance and
// refusal texts stand in one table as plain strings.
std::string Said(const std::optional<std::string>& refusal) { return refusal.value_or("ok"); }

// The pairs sit on both sides of the limits: 20 characters pass and 21 fail for an account, 30
// pass and 31 fail for a password. The Chinese names show that characters are counted, not bytes,
// since 20 of them already take 60 bytes and still pass.
TEST(LoginChecks, EachPanelRefusesInItsOwnOrder) {
  const std::string a20 = Repeat("a", 20), a21 = Repeat("a", 21), p30 = Repeat("p", 30), p31 = Repeat("p", 31);
  const std::string cn20 = Repeat("龙", 20), cn21 = Repeat("龙", 21);
  struct Case {
    std::string got;
    const char* want;
  };
  // Rows that break two rules pin the order of the checks. An account and password that are both
  // too long give the account's text at login, while "with space" with an empty password gives the
  // password's text at registration.
  const Case cases[] = {
      // Login button.
      {Said(LoginRules::CheckLogin("", "pw")), "账号和密码不能为空"},
      {Said(LoginRules::CheckLogin("hero", "")), "账号和密码不能为空"},
      {Said(LoginRules::CheckLogin(a20, p30)), "ok"},
      {Said(LoginRules::CheckLogin(cn20, p30)), "ok"},
      {Said(LoginRules::CheckLogin(a21, p31)), "账号不符合规范"},
      {Said(LoginRules::CheckLogin(cn21, "pw")), "账号不符合规范"},
      {Said(LoginRules::CheckLogin(a20, p31)), "密码不符合规范"},
      // Registration: the password first.
      {Said(LoginRules::CheckRegister("with space", "")), "密码不符合规范"},
      {Said(LoginRules::CheckRegister("hero", p31)), "密码不符合规范"},
      {Said(LoginRules::CheckRegister("with space", "pw")), "账号不符合规范"},
      {Said(LoginRules::CheckRegister("", "pw")), "账号不符合规范"},
      {Said(LoginRules::CheckRegister(a21, "pw")), "账号不符合规范"},
      {Said(LoginRules::CheckRegister(a20, p30)), "ok"},
      // Password change: an empty old password passes.
      {Said(LoginRules::CheckChangePwd("", "old", "new")), "账号名不能为空"},
      {Said(LoginRules::CheckChangePwd(a21, "old", "new")), "账号名不符合规则"},
      {Said(LoginRules::CheckChangePwd("hero", p31, "new")), "老密码长度不符合规则"},
      {Said(LoginRules::CheckChangePwd("hero", "", "")), "新密码不符合规则"},
      {Said(LoginRules::CheckChangePwd("hero", "", p31)), "新密码不符合规则"},
      {Said(LoginRules::CheckChangePwd("hero", "", p30)), "ok"},
      // Identity panel and start button.
      {Said(LoginRules::CheckIdCard("张三", "")), "姓名或身份证号不正确"},
      {Said(LoginRules::CheckIdCard("", "11010519491231002X")), "姓名或身份证号不正确"},
      {Said(LoginRules::CheckIdCard("张三", "11010519491231002X")), "ok"},
      {Said(LoginRules::CheckServerChosen("")), "未选择服务器"},
      {Said(LoginRules::CheckServerChosen("龙城一区")), "ok"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

// Each row's Uid is its place in the argument, counted from 1, so a sorted list reads as a
// permutation of the input.
ServerList Servers(std::initializer_list<std::pair<int, bool>> indexAndLast) {
  ServerList list;
  int n = 0;
  for (auto [index, last] : indexAndLast) {
    auto s = std::make_shared<LoginSer::ServerInfo>();
    s->Uid = std::to_string(++n);
    s->Index = index;
    s->Last = last;
    list.push_back(s);
  }
  return list;
}

// Dereferences every entry, so a null one must be gone before this is called. The joined Uids stay
// unambiguous only up to nine rows.
std::string Order(const ServerList& list) {
  std::string out;
  for (const auto& s : list) out += s->Uid.str();
  return out;
}

TEST(ServerOrder, IndexLargestFirstThenTheLastPlayedOnTop) {
  // Uids 1, 2, 3 carry Index 1, 3, 2, and descending Index gives 2, 3, 1. With Last on Uid 3 the
  // same order becomes 3, 2, 1, and with Last on Uid 1 it becomes 1, 2, 3.
  EXPECT_EQ(Order(LoginRules::SortServers(Servers({{1, false}, {3, false}, {2, false}}))), "231");
  EXPECT_EQ(Order(LoginRules::SortServers(Servers({{1, false}, {3, false}, {2, true}}))), "321");
  EXPECT_EQ(Order(LoginRules::SortServers(Servers({{1, true}, {3, false}, {2, false}}))), "123");
  EXPECT_EQ(Order(LoginRules::SortServers(Servers({{5, false}, {5, false}, {7, false}}))), "312")
      << "equal Index keeps the server's order";
  // Uids 1 and 2 both carry Last. Only Uid 2 is lifted to the top; Uid 1 keeps its sorted place
  // ahead of Uid 3.
  EXPECT_EQ(Order(LoginRules::SortServers(Servers({{3, true}, {2, true}, {1, false}}))), "213")
      << "a later row with Last wins";
  EXPECT_TRUE(LoginRules::SortServers({}).empty());

  harness::Harness h;
  // The null goes between two real rows. The sort has to drop it, log an error and still order the
  // rest.
  ServerList holes = Servers({{1, false}, {2, false}});
  holes.insert(holes.begin() + 1, nullptr);
  EXPECT_EQ(Order(LoginRules::SortServers(holes)), "21");
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "empty entry"));
}

TEST(RememberedLogin, ThePasswordIsKeptInTheProtectedStoreOnly) {
  harness::Harness h;
  EXPECT_FALSE(LoginRules::HasRememberedAccount());
  EXPECT_EQ(LoginRules::RememberedPassword(), "");
  LoginRules::RememberLogin("hero01", "pw-secret-77");
  LoginRules::RememberServer("龙城二区", "2");
  EXPECT_TRUE(LoginRules::HasRememberedAccount());
  EXPECT_EQ(LoginRules::RememberedAccount(), "hero01");
  EXPECT_EQ(LoginRules::RememberedPassword(), "pw-secret-77");
  EXPECT_EQ(LoginRules::RememberedServerName(), "龙城二区");
  EXPECT_EQ(LoginRules::RememberedServerUid(), "2");
  // Both stores are asked for the same key, so a password written to the wrong one shows up here.
  EXPECT_FALSE(engine::PreferenceStore::HasKey("userPwd"));
  EXPECT_TRUE(engine::ProtectedStore::HasKey("userPwd"));
  for (const harness::LogLine& line : h.Logs()) EXPECT_EQ(line.text.find("pw-secret-77"), std::string::npos);
  engine::PreferenceStore::Close();
}

}  // namespace
