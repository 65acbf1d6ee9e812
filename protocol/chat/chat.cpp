/*
 * Pairs each QUORIN_RECORD struct of the header with one QUORIN_RECORD_IMPL line, nested ResChat
 * included; a new record belongs in both.
 */
#include "protocol/chat/chat.h"

QUORIN_RECORD_IMPL(Chat::ResChat)
QUORIN_RECORD_IMPL(Chat::ReqAssignToServer)
QUORIN_RECORD_IMPL(Chat::ResAssignToServer)
QUORIN_RECORD_IMPL(Chat::ReqChangeTroop)
QUORIN_RECORD_IMPL(Chat::ResChangeTroop)
QUORIN_RECORD_IMPL(Chat::ReqChat)
QUORIN_RECORD_IMPL(Chat::ReqPlayerOnlineState)
QUORIN_RECORD_IMPL(Chat::ResPlayerOnlineState)
QUORIN_RECORD_IMPL(Chat::PlayerOnlineStateNotify)
