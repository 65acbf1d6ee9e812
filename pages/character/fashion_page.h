// The appearance window (hub child "FashionPage", template "gamePlay/content/FashionPage"): the
// time-limited appearances the player owns (roleInfo.FashionList), worn or taken off one of each
// kind with request 2008, which toggles the appearance on the server; the reply has no content
// and the page flips the Used flags itself, so that at most one appearance of a kind is marked
// worn in the player model.
//
// FashionPage builds the five tabs of "btnGroup" the first time it is shown: frames, air swirls,
// wings and footprints share the list page BianKuang (child "Normal"); titles have their own,
// ChengHao (child "ChengHao"). Each list page binds "FrameView/Viewport/Content" (rows; its
// first child the row template with "Name", "Image", "Time", "toggle" and "Attribute") and the
// summary text "Attribute". An owned record whose appearance row is missing is logged and left
// out. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"

namespace PlanTable {
class Exterior;
}

// One list of owned appearances of one kind: the routine that frames, wings, air swirls,
// footprints and titles share.
class FashionList : public engine::BehaviourComponent {
 public:
  static constexpr const char* kExpired = "已过期";
  static constexpr const char* kExpiredTip = "装扮已到期";

  // What differs between the kinds.
  struct Kind {
    int32_t type1;  // Exterior.Type1
    // The sprites of a row's picture.
    std::function<std::vector<engine::SpritePtr>(const PlanTable::Exterior&)> picture;
    const char* summaryWorn;  // filled with the number of rows and the worn bonus
    const char* summaryNone;  // filled with the number of rows
    const char* takeOffQuestion;
    const char* wearQuestion;  // followed by the row's bonus text
  };

  engine::Ref<engine::Transform> fashionLayoutContent;  // "FrameView/Viewport/Content"
  engine::Ref<engine::Text> attributeContent;           // "Attribute"
  // Of the last loaded list: the worn record and its bonus (none when nothing is worn).
  std::shared_ptr<LogicSer::FashionInfo> onInfo;
  std::shared_ptr<LogicSer::Attribute> attributeVal;

 protected:
  void BindList();
  // Rebuilds the list of the kind from the player model.
  void LoadList(const Kind& kind);

 private:
  void WearOrTakeOff(const Kind& kind, const std::shared_ptr<LogicSer::FashionInfo>& record,
                     engine::Ref<engine::Transform> row, const std::string& bonusText);

  bool bound_ = false;
};

// The list page of frames, wings, air swirls and footprints (child "Normal").
class BianKuang : public FashionList {
 public:
  enum class FashionKind : int32_t { BianKuang = 0, ChiBang = 1, QiXuan = 2, JiaoDi = 3 };

  // The table of a kind; null for a value outside the enumeration.
  static const Kind* KindOf(FashionKind kind);

  void LoadPage(FashionKind kind);
  void LoadBianKuang() { LoadPage(FashionKind::BianKuang); }
  void LoadChiBang() { LoadPage(FashionKind::ChiBang); }
  void LoadQiXuan() { LoadPage(FashionKind::QiXuan); }
  void LoadJiaoDi() { LoadPage(FashionKind::JiaoDi); }

  void OnActivate() override { BindList(); }
};

// The title page (child "ChengHao"): loads its list every time it is shown.
class ChengHao : public FashionList {
 public:
  static const Kind& TitleKind();

  void OnActivate() override;
};

class FashionPage : public engine::BehaviourComponent {
 public:
  static constexpr const char* kPrefab = "gamePlay/content/FashionPage";

  void OnActivate() override;

 private:
  void Bind();
  bool bound_ = false;
};
