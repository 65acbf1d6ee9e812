// The mail box (hub child "MailBoxPage", title "邮箱"): the list of the player's mails with their
// attachments and time left, the reader of one mail (its child "MailPage"), and the row of the
// list. The mails are the player model's (ServerData::mailBox); the pages only change their
// flags and send read (601), delete (602) and take (603) through LogicService. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "protocol/logic/mail.h"

namespace MailTime {
// The text of an expired mail.
inline constexpr const char* kExpired = "已过期，下次登录时自动<color=#C33535>删除</color>";
inline constexpr const char* kTimeLeft = "有效时长：";
// Seconds until the mail expires, rounded to the nearest whole second (device clock).
int64_t Gap(const LogicSer::Mail& mail);
// Expired when the gap is 0 or less: a mail 0.4 s from its end counts as expired.
bool IsExpired(const LogicSer::Mail& mail);
// "有效时长：" and the time left in its two largest units, or the expired text.
std::string TimeText(const LogicSer::Mail& mail);
}  // namespace MailTime

// One row of the list: "Title", "Time", "Append" and the read mark "taked".
class MailItem : public engine::BehaviourComponent {
 public:
  // Draws the row; nothing for no mail.
  void InitUI(const std::shared_ptr<LogicSer::Mail>& mail);
};

// The reader of one mail.
class MailPage : public engine::BehaviourComponent {
 public:
  static constexpr const char* kTakeText = "领取附件";

  // The id of the mail to show; the empty text shows nothing.
  std::string UID;
  engine::Ref<engine::Transform> itemList;         // "Mail/Text/AppendList/Viewport/Content"
  std::shared_ptr<LogicSer::Mail> _mailData;       // the mail found for UID by the last Refresh
  engine::Ref<engine::Image> _getAppendButton;     // the image of "GetAppend"
  engine::Ref<engine::Image> takeMailBtn;          // the same image
  engine::Ref<engine::Text> takeBtnText;           // "GetAppend/Text"

  // Draws the reader from the mail box; run each time the reader is shown and after its take.
  void Refresh();

  void OnWake() override;
  void OnActivate() override;

 private:
  void Take();
  void SetTakeButton(bool on);
};

class MailBoxPage : public engine::BehaviourComponent {
 public:
  static constexpr const char* kNothingToDelete = "没有已读邮件";
  static constexpr const char* kNothingToTake = "没有可以领取的附件";

  engine::Ref<engine::Transform> _mailBox;      // "MailBox/Viewport/Content"; child 0 is the row template
  engine::Ref<engine::Transform> _delete;       // "DeleteReaded"
  engine::Ref<engine::Transform> _get;          // "GetAll"
  engine::Ref<MailPage> mailInfoPage;           // "MailPage"
  std::vector<std::shared_ptr<LogicSer::Mail>> _canDeleteMailList;
  std::vector<std::shared_ptr<LogicSer::Mail>> _canReceivMailList;

  // Redraws the rows and the two buttons; run each time the page is shown and on the events
  // NewMail_Received and Mail_StateChanged.
  void LoadMailList();
  void RefreshButton();
  void FilterMailData();
  static bool CanDelete(const LogicSer::Mail& mail);
  static bool CanReceiv(const LogicSer::Mail& mail);
  static bool MailIsExpired(const LogicSer::Mail& mail) { return MailTime::IsExpired(mail); }
  void DeleteReaded();
  void GetAllAppend();

  void OnWake() override;
  void OnActivate() override;
  void OnTeardown() override;

 private:
  void OpenMail(engine::Transform* row, const std::shared_ptr<LogicSer::Mail>& mail);
};
