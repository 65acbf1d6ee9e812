// What the login page decides before and after it talks to the login server, kept apart from
// the page so that it holds without a template: the input checks of its panels, the order of the
// server list, and the account it remembers on the device.
//
// Each check gives the refusal the page floats as a red toast, or nothing when the input may
// be sent. Lengths count UTF-16 code units.
// Main thread only (the remembered account lives in the device preferences).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/login/login_ser.h"

namespace LoginRules {

inline constexpr int kMaxAccount = 20;
inline constexpr int kMaxPassword = 30;

// Preference keys of the login page ("userPwd" goes to the protected store alone).
inline constexpr const char* kAccountKey = "userAccount";
inline constexpr const char* kPasswordKey = "userPwd";
inline constexpr const char* kServerNameKey = "lastSelectServerName";
inline constexpr const char* kServerUidKey = "lastSelectServerUid";

// The login button: "账号和密码不能为空", "账号不符合规范", "密码不符合规范", in this order.
std::optional<std::string> CheckLogin(std::string_view account, std::string_view pwd);
// The registration button: "密码不符合规范" (empty or too long, tested first), then
// "账号不符合规范" (empty, too long, or holding a space).
std::optional<std::string> CheckRegister(std::string_view account, std::string_view pwd);
// The password change: "账号名不能为空", "账号名不符合规则", "老密码长度不符合规则" (an empty old
// password passes), "新密码不符合规则" (empty or too long).
std::optional<std::string> CheckChangePwd(std::string_view account, std::string_view oldPwd, std::string_view newPwd);
// The identity panel: "姓名或身份证号不正确" when either field is empty.
std::optional<std::string> CheckIdCard(std::string_view name, std::string_view idCard);
// The start button: "未选择服务器" while no server name is remembered.
std::optional<std::string> CheckServerChosen(std::string_view serverName);

using ServerList = std::vector<std::shared_ptr<LoginSer::ServerInfo>>;

// The servers in the order the list shows them: by Index, largest first (equal Index keeps the
// server's order); then the last server with Last set, if any, moved to the top. Missing
// entries are logged and left out.
ServerList SortServers(const ServerList& servers);

// After a successful account login: the account in the device preferences, the password in the
// protected store only.
void RememberLogin(const std::string& account, const std::string& pwd);
// The remembered account (empty when none) and password (empty when none).
std::string RememberedAccount();
std::string RememberedPassword();
bool HasRememberedAccount();
// A clicked server row: its name and uid for the chosen-server box and the start button.
void RememberServer(const std::string& name, const std::string& uid);
std::string RememberedServerName();
std::string RememberedServerUid();

}  // namespace LoginRules
