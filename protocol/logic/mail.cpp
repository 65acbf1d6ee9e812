/*
 * Expands QUORIN_RECORD_IMPL once for each mailbox record declared in mail.h, from Mail itself to
 * the new-mail push.
 */
#include "protocol/logic/mail.h"

// The invocations stand outside namespace LogicSer, so each type name is qualified.
QUORIN_RECORD_IMPL(LogicSer::Mail)
QUORIN_RECORD_IMPL(LogicSer::ReqMailList)
QUORIN_RECORD_IMPL(LogicSer::ResMailList)
QUORIN_RECORD_IMPL(LogicSer::ReqReadMail)
QUORIN_RECORD_IMPL(LogicSer::ResReadMail)
QUORIN_RECORD_IMPL(LogicSer::ReqDeleteMail)
QUORIN_RECORD_IMPL(LogicSer::ResDeleteMail)
QUORIN_RECORD_IMPL(LogicSer::ReqTakeRewardMail)
QUORIN_RECORD_IMPL(LogicSer::ResTakeRewardMail)
QUORIN_RECORD_IMPL(LogicSer::NewMailNotify)
