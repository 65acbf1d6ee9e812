/*
 * Shows the mail box, opens single mails and handles reading, deleting and taking attachments. The
 * list and the reader both draw from the mails in ServerData: a reply changes the flags there
 * first, and a redraw follows, directly or through Mail_StateChanged, which the box listens to.
 * Each load of the list also picks out the mails that can be deleted and those with attachments to
 * take, and the two bulk buttons work from these picks. To open a mail the box sets the reader's
 * UID and then shows or refreshes it, as the reader finds its mail by that id.
 */
#include "pages/social/mail_box_page.h"

#include <limits>
#include <set>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"

namespace {

constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kGray{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};

// Null, with an error logged, when there is no service; callers then send no request.
LogicService* MailService() {
  LogicService* service = LogicService::GetInstance();
  if (!service) engine::EngineLog::LogError("mail: no game connection's owner");
  return service;
}

// Accepts null, so the result of a Find can be passed straight in when the node may be absent.
void SetShown(engine::Transform* node, bool on) {
  if (node) node->sceneObject()->SetShown(on);
}

}  // namespace

// ---- time left ----

namespace MailTime {

// Seconds until the mail ends, negative once that is past, rounded to the nearest second with
// halves away from zero. EndTime is in seconds and the clock in milliseconds. 1499 ms left gives
// 1999 / 1000 = 1, 1500 ms gives 2, and -1500 ms gives -2.
int64_t Gap(const LogicSer::Mail& mail) {
  // An end time beyond what milliseconds can hold is as good as never (or long past).
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1000 - 1;
  // The cut-off has to come before the multiplication below, which a huge EndTime would overflow.
  if (mail.EndTime >= kLimit) return kLimit;
  if (mail.EndTime <= -kLimit) return -kLimit;
  const int64_t diff = mail.EndTime * 1000 - UtilsExtend::CurTimeOfMills();
  return diff >= 0 ? (diff + 500) / 1000 : -((-diff + 500) / 1000);
}

// Because Gap rounds, a mail already counts as expired with 499 ms left: 999 / 1000 = 0.
bool IsExpired(const LogicSer::Mail& mail) { return Gap(mail) <= 0; }

std::string TimeText(const LogicSer::Mail& mail) {
  const int64_t gap = Gap(mail);
  if (gap <= 0) return kExpired;
  return std::string(kTimeLeft) + UtilsExtend::GetDay(gap);
}

}  // namespace MailTime

// ---- MailItem ----

void MailItem::InitUI(const std::shared_ptr<LogicSer::Mail>& mail) {
  if (!mail) return;
  auto* title = Utils::Find<engine::Text>(transform(), "Title");
  auto* time = Utils::Find<engine::Text>(transform(), "Time");
  auto* append = Utils::Find<engine::Text>(transform(), "Append");
  const std::string name = mail->Title.str();
  // The plain title goes in first and the branches below replace it with the name plus a state
  // mark. Rows are reused, so this also clears the mark of the mail drawn before.
  if (title) title->text = name;
  SetShown(Utils::Find<engine::Transform>(transform(), "taked"), mail->Read);
  const bool expired = MailTime::IsExpired(*mail);
  if (time) time->text = MailTime::TimeText(*mail);
  const bool hasAppend = !mail->ItemList.empty();
  if (append) append->sceneObject()->SetShown(hasAppend);
  // Expiry is tested before the attachment state, so an expired mail reads "已过期" even if its
  // reward was taken. Each path that leaves the attachment label visible sets its text and colour,
  // as a reused row still carries the old ones.
  if (expired) {
    if (title) title->text = name + " <color=#C33535>已过期</color>";
    if (append) {
      append->text = "已过期";
      append->color = kRed;
    }
    return;
  }
  if (append) append->text = "附件";
  // A mail in time without attachments keeps the bare title, and its label was hidden above.
  if (!hasAppend) return;
  if (mail->TakeReward) {
    if (title) title->text = name + " <color=#67AD2E>已领取</color>";
    if (append) append->color = kGray;
  } else {
    if (title) title->text = name + " <color=#4C8DAE>待领取</color>";
    if (append) append->color = kGreen;
  }
}

// ---- MailPage ----

void MailPage::OnWake() {
  itemList = Utils::Find<engine::Transform>(transform(), "Mail/Text/AppendList/Viewport/Content");
  engine::Transform* take = Utils::Find<engine::Transform>(transform(), "GetAppend");
  if (take) {
    _getAppendButton = take->sceneObject()->GetComponent<engine::Image>();
    takeMailBtn = _getAppendButton;
    takeBtnText = Utils::Find<engine::Text>(take, "Text");
  }
  engine::Ref<MailPage> self(this);
  if (take)
    Extend::Btn(
        take,
        [self] {
          if (self) self->Take();
        },
        true);
  if (engine::Transform* close = Utils::Find<engine::Transform>(transform(), "Close"))
    Extend::Btn(close, [self] {
      if (self) self->sceneObject()->SetShown(false);
    });
}

void MailPage::OnActivate() { Refresh(); }

// Switches the image, the input and the node together, so the button does not stay visible while
// it ignores presses.
void MailPage::SetTakeButton(bool on) {
  engine::Transform* take = transform()->Find("GetAppend");
  if (!take) return;
  if (engine::Image* image = _getAppendButton.get()) image->SetEnabled(on);
  if (auto* button = take->sceneObject()->GetComponent<engine::Button>()) button->SetAcceptsInput(on);
  take->sceneObject()->SetShown(on);
}

void MailPage::Refresh() {
  // Looked up anew by UID at each drawing, so flags set by a reply are seen. When no mail is found
  // _mailData becomes null, which makes Take do nothing, and the texts stay as they were.
  _mailData = UID.empty() ? nullptr : ServerData::FindMail(UID);
  const std::shared_ptr<LogicSer::Mail> mail = _mailData;
  if (!mail) return;
  if (auto* title = Utils::Find<engine::Text>(transform(), "Mail/Title")) title->text = mail->Title.str();
  if (auto* msg = Utils::Find<engine::Text>(transform(), "Mail/Text/Viewport/Content/Text")) msg->text = mail->Msg.str();

  // Attachments: one item-slot row each, rows reused, extra rows hidden.
  const bool hasAppend = !mail->ItemList.empty();
  SetShown(Utils::Find<engine::Transform>(transform(), "Mail/Text/AppendList"), hasAppend);
  if (engine::Transform* rows = itemList.get(); rows && hasAppend) {
    // Rows left from a mail with more attachments are hidden first. The index moves on only for
    // attachments that are present, so a missing one leaves no gap.
    UtilsExtend::CloseAllChild(rows, false);
    int index = 0;
    for (const auto& item : mail->ItemList) {
      if (!item) {
        engine::EngineLog::LogError("MailPage: an attachment of mail " + UID + " is missing; left out");
        continue;
      }
      ItemSlot* slot = ItemSlot::ListRow(rows, index++);
      if (!slot) break;
      slot->Show(item->ItemId, item->Count);
    }
  }

  // The take button.
  engine::Transform* take = transform()->Find("GetAppend");
  SetShown(take, !mail->TakeReward);
  auto* time = Utils::Find<engine::Text>(transform(), "Mail/Time");
  // The order matters: expiry first, then nothing left to take. Only a mail in time with untaken
  // attachments reaches the last lines, which turn the button on; the showing above went by
  // TakeReward alone.
  if (MailTime::IsExpired(*mail)) {
    if (time) time->text = MailTime::kExpired;
    SetTakeButton(false);
    return;
  }
  if (time) time->text = MailTime::TimeText(*mail);
  if (!hasAppend || mail->TakeReward) {
    if (take) Extend::SetRedDotOff(take);
    SetTakeButton(false);
    return;
  }
  if (engine::Text* text = takeBtnText.get()) text->text = kTakeText;
  SetTakeButton(true);
}

void MailPage::Take() {
  if (UID.empty() || !_mailData || _mailData->TakeReward) return;
  LogicService* service = MailService();
  if (!service) return;
  engine::Ref<MailPage> self(this);
  // Copied because the reader may show another mail by the time the reply comes; the flags must go
  // to the mail that was asked for.
  const std::string uid = UID;
  service->TakeMailReward(
      [self, uid](std::shared_ptr<LogicSer::ResTakeRewardMail> res) {
        bool taken = false;
        // Only an id named in the reply counts as taken. After a null reply, or a list without
        // this id, the mail keeps its flags and Refresh leaves the button on for another try while
        // the mail is in time.
        if (res)
          for (const auto& id : res->MailUidList) taken = taken || id == uid;
        if (taken) {
          if (auto mail = ServerData::FindMail(uid)) {
            mail->Read = true;
            mail->TakeReward = true;
          }
        }
        // The flags are already set here, so the reader redraws with the new state; the event then
        // does the same for the mail box, even if the reader is gone.
        if (self) self->Refresh();
        EventManager::Invoke(EventManager::EType::Mail_StateChanged);
      },
      {uid});
}

// ---- MailBoxPage ----

bool MailBoxPage::CanDelete(const LogicSer::Mail& mail) {
  // A mail must be read and have nothing left to take. A read mail with untaken attachments stays
  // until they are taken or it expires.
  return mail.Read && (MailIsExpired(mail) || mail.ItemList.empty() || mail.TakeReward);
}

bool MailBoxPage::CanReceiv(const LogicSer::Mail& mail) {
  // Read is not required, so taking all attachments also covers mails that were never opened.
  return !mail.ItemList.empty() && !mail.TakeReward && !MailIsExpired(mail);
}

void MailBoxPage::OnWake() {
  _mailBox = Utils::Find<engine::Transform>(transform(), "MailBox/Viewport/Content");
  _delete = Utils::Find<engine::Transform>(transform(), "DeleteReaded");
  _get = Utils::Find<engine::Transform>(transform(), "GetAll");
  mailInfoPage = Utils::Find<MailPage>(transform(), "MailPage");
  _canDeleteMailList.clear();
  _canReceivMailList.clear();
  engine::Ref<MailBoxPage> self(this);
  if (_delete)
    Extend::Btn(
        _delete.get(),
        [self] {
          if (self) self->DeleteReaded();
        },
        true);
  if (_get)
    Extend::Btn(
        _get.get(),
        [self] {
          if (self) self->GetAllAppend();
        },
        true);
  // One action serves both events, since a new mail and a changed state each call for new rows and
  // new red dots.
  auto reload = [self] {
    if (self) self->LoadMailList();
  };
  EventManager::Add(EventManager::EType::NewMail_Received, EventListener(this, "mail box list", reload));
  EventManager::Add(EventManager::EType::Mail_StateChanged, EventListener(this, "mail box list", reload));
}

void MailBoxPage::OnActivate() { LoadMailList(); }

void MailBoxPage::OnTeardown() {
  EventManager::Remove(EventManager::EType::NewMail_Received, EventListener(this, "mail box list", nullptr));
  EventManager::Remove(EventManager::EType::Mail_StateChanged, EventListener(this, "mail box list", nullptr));
}

void MailBoxPage::LoadMailList() {
  engine::Transform* content = _mailBox.get();
  if (content) {
    // Every row is hidden before the fill, so a box that has shrunk shows no rows of earlier
    // mails.
    for (engine::Transform* row : content->children()) row->sceneObject()->SetShown(false);
    if (content->childTotal() == 0) {
      engine::EngineLog::LogError("MailBoxPage: the mail list has no row template");
    } else {
      engine::Ref<MailBoxPage> self(this);
      int index = 0;
      const auto mails = ServerData::mailBox;  // the redraw walks the box as it is now
      for (const auto& mail : mails) {
        if (!mail) {
          engine::EngineLog::LogError("MailBoxPage: a mail of the mail box is missing; left out");
          continue;
        }
        index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* row) {
          MailItem* item = UtilsExtend::TryFindComponent<MailItem>(row);
          item->InitUI(mail);
          // The press may find the row gone, and OpenMail accepts a null row. The mail itself is
          // captured, so the press opens the one this drawing put in the row.
          engine::Ref<engine::Transform> rowRef(row);
          Extend::Btn(row, [self, rowRef, mail] {
            if (self) self->OpenMail(rowRef.get(), mail);
          });
        });
      }
    }
  }
  // Runs even without a list node, so the red dots and the lists behind the bulk buttons stay
  // current.
  RefreshButton();
}

void MailBoxPage::FilterMailData() {
  // Both lists are rebuilt from empty and take no null mails, so the bulk actions use their
  // entries unchecked. A mail lands in one list at most: what CanReceiv asks for rules out each of
  // the ways to pass CanDelete.
  _canDeleteMailList.clear();
  _canReceivMailList.clear();
  for (const auto& mail : ServerData::mailBox) {
    if (!mail) continue;
    if (CanDelete(*mail)) _canDeleteMailList.push_back(mail);
    if (CanReceiv(*mail)) _canReceivMailList.push_back(mail);
  }
}

// Filters first, as each red dot tells whether its button's list has an entry.
void MailBoxPage::RefreshButton() {
  FilterMailData();
  if (engine::Transform* del = _delete.get()) {
    if (_canDeleteMailList.empty()) Extend::SetRedDotOff(del);
    else Extend::SetOnRedDot(del);
  }
  if (engine::Transform* get = _get.get()) {
    if (_canReceivMailList.empty()) Extend::SetRedDotOff(get);
    else Extend::SetOnRedDot(get);
  }
}

// Redraws the pressed row, reports an unread mail to the server and opens the reader without
// waiting for the reply.
void MailBoxPage::OpenMail(engine::Transform* row, const std::shared_ptr<LogicSer::Mail>& mail) {
  if (!mail) return;
  if (row)
    if (MailItem* item = row->sceneObject()->GetComponent<MailItem>()) item->InitUI(mail);
  const std::string id = mail->MailId.str();
  if (!mail->Read) {
    if (LogicService* service = MailService()) {
      engine::Ref<MailBoxPage> self(this);
      service->ReadMail(
          [self, id](std::shared_ptr<LogicSer::ResReadMail>) {
            // Found again by id, because the box may have changed since the request. Once Read is
            // set, a mail without attachments passes CanDelete, and the reload below lights the
            // delete button's dot.
            if (auto current = ServerData::FindMail(id)) current->Read = true;
            if (self) self->LoadMailList();
          },
          {id});
    }
  }
  MailPage* reader = mailInfoPage.get();
  if (!reader) return;
  // Must be set before the reader shows, since its OnActivate draws from UID. A reader already on
  // screen gets no new showing, so it is refreshed directly.
  reader->UID = id;
  if (reader->sceneObject()->shownInTree()) reader->Refresh();
  else reader->sceneObject()->SetShown(true);  // the reader draws as it shows
}

void MailBoxPage::DeleteReaded() {
  if (_canDeleteMailList.empty()) {
    ExtentOfTips::Fly(kNothingToDelete);
    return;
  }
  std::vector<std::string> ids;
  for (const auto& mail : _canDeleteMailList) {
    ids.push_back(mail->MailId.str());
    ServerData::DeleteMail(ids.back());
  }
  if (LogicService* service = MailService()) service->DeleteMail(nullptr, ids);
  // Redraws and filters again, so the delete list no longer reflects the box as it was before the
  // deletions.
  LoadMailList();
}

// Asks in one request for the attachments of the mails the last filtering found receivable.
void MailBoxPage::GetAllAppend() {
  if (_canReceivMailList.empty()) {
    ExtentOfTips::Fly(kNothingToTake);
    return;
  }
  std::vector<std::string> ids;
  for (const auto& mail : _canReceivMailList) ids.push_back(mail->MailId.str());
  LogicService* service = MailService();
  if (!service) return;
  service->TakeMailReward(
      [](std::shared_ptr<LogicSer::ResTakeRewardMail> res) {
        // The reply decides, not the request: with a, b and c asked for and a and c returned, b
        // keeps its flags and can be asked for again.
        std::set<std::string> taken;
        if (res)
          for (const auto& id : res->MailUidList) taken.insert(id.str());
        for (const auto& mail : ServerData::mailBox)
          if (mail && taken.count(mail->MailId.str())) {
            // Taking also counts as reading, which lets the mail pass CanDelete without being
            // opened.
            mail->Read = true;
            mail->TakeReward = true;
          }
        // The callback holds no page; an awake mail box redraws through its listener.
        EventManager::Invoke(EventManager::EType::Mail_StateChanged);
      },
      ids);
}
