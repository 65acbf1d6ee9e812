/*
 * Checks the login page's input, sorts its server list and keeps its login and server choice on
 * the device. Each check tests its conditions in a fixed order and returns at the first refusal,
 * so that order decides which text the player sees. The remembering functions hold no state here:
 * they write and read PlayerCache under shared keys, so the storing and restoring calls must keep
 * using the same ones.
 */
#include "services/login_rules.h"

#include <algorithm>

#include "engine/core/engine_log.h"
#include "engine/ui/text_input.h"
#include "net/host/player_cache.h"

namespace LoginRules {

namespace {

// A byte count would be too strict: seven Chinese characters take 21 bytes in UTF-8 but 7 units,
// well inside an account's 20.
int Units(std::string_view text) { return engine::TextInput::Utf16Length(text); }

std::optional<std::string> Refuse(const char* text) { return std::string(text); }

}  // namespace

std::optional<std::string> CheckLogin(std::string_view account, std::string_view pwd) {
  if (account.empty() || pwd.empty()) return Refuse("账号和密码不能为空");
  if (Units(account) > kMaxAccount) return Refuse("账号不符合规范");
  if (Units(pwd) > kMaxPassword) return Refuse("密码不符合规范");
  return std::nullopt;
}

std::optional<std::string> CheckRegister(std::string_view account, std::string_view pwd) {
  if (pwd.empty() || Units(pwd) > kMaxPassword) return Refuse("密码不符合规范");
  if (account.empty() || Units(account) > kMaxAccount || account.find(' ') != std::string_view::npos) {
    return Refuse("账号不符合规范");
  }
  return std::nullopt;
}

std::optional<std::string> CheckChangePwd(std::string_view account, std::string_view oldPwd, std::string_view newPwd) {
  if (account.empty()) return Refuse("账号名不能为空");
  if (Units(account) > kMaxAccount) return Refuse("账号名不符合规则");
  if (Units(oldPwd) > kMaxPassword) return Refuse("老密码长度不符合规则");
  if (newPwd.empty() || Units(newPwd) > kMaxPassword) return Refuse("新密码不符合规则");
  return std::nullopt;
}

std::optional<std::string> CheckIdCard(std::string_view name, std::string_view idCard) {
  if (name.empty() || idCard.empty()) return Refuse("姓名或身份证号不正确");
  return std::nullopt;
}

std::optional<std::string> CheckServerChosen(std::string_view serverName) {
  if (serverName.empty()) return Refuse("未选择服务器");
  return std::nullopt;
}

ServerList SortServers(const ServerList& servers) {
  ServerList sorted;
  sorted.reserve(servers.size());
  for (const auto& server : servers) {
    // The sort and the search below dereference each entry, so a null one has to go before them.
    if (server) {
      sorted.push_back(server);
    } else {
      engine::EngineLog::LogError("LoginRules: an empty entry of the server list is left out");
    }
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->Index > b->Index; });
  // The row of the last server with Last set goes to the top; the others keep their order.
  const auto last = std::find_if(sorted.rbegin(), sorted.rend(), [](const auto& s) { return s->Last; });
  // base() points one past the found entry, so the rotated range ends with it: A, B, C with Last
  // on C becomes C, A, B. With no such entry the sorted order stands.
  if (last != sorted.rend()) std::rotate(sorted.begin(), std::prev(last.base()), last.base());
  return sorted;
}

void RememberLogin(const std::string& account, const std::string& pwd) {
  PlayerCache::StoreInDevice(kPasswordKey, pwd);
  PlayerCache::StoreInDevice(kAccountKey, account);
}

std::string RememberedAccount() { return PlayerCache::RestoreInDevice<std::string>(kAccountKey); }
std::string RememberedPassword() { return PlayerCache::RestoreInDevice<std::string>(kPasswordKey); }
// Asks for the account key alone, so a true answer says nothing about a password.
bool HasRememberedAccount() { return PlayerCache::HasKey(kAccountKey); }

void RememberServer(const std::string& name, const std::string& uid) {
  PlayerCache::StoreInDevice(kServerNameKey, name);
  PlayerCache::StoreInDevice(kServerUidKey, uid);
}

std::string RememberedServerName() { return PlayerCache::RestoreInDevice<std::string>(kServerNameKey); }
std::string RememberedServerUid() { return PlayerCache::RestoreInDevice<std::string>(kServerUidKey); }

}  // namespace LoginRules
