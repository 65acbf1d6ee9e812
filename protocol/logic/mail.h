#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/serializer/record.h"
#include "protocol/shared/item.h"

// Game-server messages of the mailbox.
namespace LogicSer {

// One mail. It is expired once EndTime (seconds since 1970) is not after the current second.
struct Mail : Serializer::ISerializable {
  NullableString MailId;
  NullableString Msg;
  bool Read = false;
  bool TakeReward = false;  // the attachments have been handed over
  std::vector<std::shared_ptr<SimpleItem>> ItemList;
  int64_t SendTime = 0;
  int64_t EndTime = 0;
  NullableString Title;
  QUORIN_RECORD(MailId, Msg, Read, TakeReward, ItemList, SendTime, EndTime, Title)
};

// 600: the whole mailbox.
struct ReqMailList : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResMailList : Serializer::ISerializable {
  std::vector<std::shared_ptr<LogicSer::Mail>> MailList;
  QUORIN_RECORD(MailList)
};

// 601, 602, 603: the request maps hold one entry per mail id, each with the value false.
struct ReqReadMail : Serializer::ISerializable {
  OrderedMap<std::string, bool> MailUidList;
  QUORIN_RECORD(MailUidList)
};
struct ResReadMail : Serializer::ISerializable {
  std::vector<NullableString> MailUidList;
  QUORIN_RECORD(MailUidList)
};

struct ReqDeleteMail : Serializer::ISerializable {
  OrderedMap<std::string, bool> MailUidList;
  QUORIN_RECORD(MailUidList)
};
struct ResDeleteMail : Serializer::ISerializable {
  std::vector<NullableString> MailUidList;
  QUORIN_RECORD(MailUidList)
};

struct ReqTakeRewardMail : Serializer::ISerializable {
  OrderedMap<std::string, bool> MailUidList;
  QUORIN_RECORD(MailUidList)
};
// MailUidList: the mails whose attachments were handed over.
struct ResTakeRewardMail : Serializer::ISerializable {
  std::vector<NullableString> MailUidList;
  std::vector<NullableString> TimeOutList;
  QUORIN_RECORD(MailUidList, TimeOutList)
};

// 1699: new mails, appended to the mailbox.
struct NewMailNotify : Serializer::ISerializable {
  std::vector<std::shared_ptr<LogicSer::Mail>> MailList;
  QUORIN_RECORD(MailList)
};

}  // namespace LogicSer
