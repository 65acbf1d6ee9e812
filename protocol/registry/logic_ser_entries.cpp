#include "protocol/registry/registry.h"

namespace Protocol {

// The game server's messages and the records they nest (beyond the shared ones registered by
// RegisterLogicSerSharedRecords). The game-protocol records fill this in: one
// registry.Message<Req, Res>(Connection::Game, id) per request, registry.Push<P>(Connection::Game,
// id) per push, registry.Record<R>() per nested record.
void RegisterLogicSerMessages(Registry& registry) { (void)registry; }

}  // namespace Protocol
