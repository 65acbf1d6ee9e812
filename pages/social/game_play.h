// The function hub (page type GamePlay, from the object template "gamePlay/GamePlay"): the grid of
// function buttons and the row of system buttons behind their unlock gates. Each sub-page is the
// child "Content/<node name>" of the hub's content frame "pageBg/pageContent" and is opened by
// that name. Main thread only.
//
// Sub-pages: when the hub is created, every object template in the folder "gamePlay/content/"
// (prefab_p/gamePlay/content/<node name>.prefab) is made under "Content" as the child of that
// name, hidden, unless the hub's own template already holds a child of that name. The lookup
// by name is generic: OpenPage opens any child of "Content". Opening a sub-page posts the
// "page" notice with its node name; the sub-page binds its controls when first shown.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class GamePlay : public engine::BehaviourComponent {
 public:
  // The folder of the sub-page templates, below "prefab_p/".
  static constexpr std::string_view kContentFolder = "gamePlay/content/";
  // The world-voice line: its cost notice, placeholder, length limit and texts.
  static constexpr const char* kVoiceNotice = "发送一次扣除500元宝";
  static constexpr const char* kVoicePlaceholder = "请输入要传的话：";
  static constexpr int kVoiceMaxLength = 50;  // characters, counted as the phone's text engine does
  static constexpr const char* kVoiceTooLong = "写作文呢？兄弟？";
  static constexpr const char* kVoiceSent = "发送成功";

  // The content frame "pageBg/pageContent" and the sub-page opened last (none at first).
  engine::Ref<engine::Transform> pageNode;
  engine::Ref<engine::Transform> childNode;

  // Shows the sub-page "Content/" + pageName in the content frame under the title titleName.
  // The sub-page opened before stays as it is. A name with no child is logged and opens nothing.
  void OpenPage(const std::string& pageName, const std::string& titleName);

  void OnWake() override;
  void OnTeardown() override;

 private:
  // The sub-page templates of the content folder, made under "Content".
  void MakeSubPages(engine::Transform* content);
  void BindSystemRow();
  void BindGrid();
  void FlashMailDot();
  void WorldVoice();
  engine::Ref<engine::Transform> mailBtn_;
};
