/*
 * Gives each header record its QUORIN_RECORD_IMPL, including Object, which has no message id.
 */
#include "protocol/common/common_protocol.h"

QUORIN_RECORD_IMPL(CommonProtocol::ErrorCode)
QUORIN_RECORD_IMPL(CommonProtocol::Object)
QUORIN_RECORD_IMPL(CommonProtocol::GMControl)
QUORIN_RECORD_IMPL(CommonProtocol::ResGMControl)
