// The role-creation page (object template "createRole/createRole"), made by the interface
// manager when the game server's login answer says the account has no role yet. It offers a
// random name from the name list (text asset "etc_p/Name", one name per line), lets the player
// type or draw another, refuses a name the chat name check finds illegal ("名字不合法") and sends
// the creation request on the game connection. The answer starts the loading sequence, destroys
// the page, makes the new role the player model and opens the chat connection. A name the server
// refuses comes back as its error push; the page stays for another try.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "protocol/logic/account.h"

namespace engine {
class TextInput;
}

class CreateRole : public engine::BehaviourComponent {
 public:
  static constexpr const char* kNameList = "etc_p/Name";
  static constexpr const char* kIllegalName = "名字不合法";

  // The entries of the name list: the text split at every line feed, nothing trimmed (a final
  // line feed gives an empty last entry).
  static std::vector<std::string> SplitNames(const std::string& text);

  // The name list as loaded when the page woke (empty without the asset).
  const std::vector<std::string>& names() const { return names_; }

  void OnWake() override;

 private:
  // Fills the name field with a random entry; nothing without entries.
  void RandomName();
  void Create();
  void OnCreated(const std::shared_ptr<LogicSer::ResCreateNewRole>& res);
  void PostPage() const;

  engine::Ref<engine::TextInput> roleName_;
  std::vector<std::string> names_;
};
