// Small helpers the social pages share: the game connection, showing and hiding a child, writing a
// text child and filling a "{0}" pattern. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/transform.h"
#include "net/request/socket_tcp.h"

namespace SocialPages {

// The game connection of the game connection's owner; null (logged with what wanted it) when
// there is none yet.
SocketTcp* GameNet(std::string_view what);

// Shows or hides the node; nothing for no node.
void SetShown(engine::Transform* node, bool on);
// The child at path shown or hidden (a missing child is logged).
void SetShown(engine::Transform* parent, std::string_view path, bool on);
// The text of the child at path (a missing child or one without a text is logged).
void SetText(engine::Transform* parent, std::string_view path, const std::string& text);
// The pattern with its first "{0}" replaced by the value.
std::string Format(std::string pattern, const std::string& value);
// Hides every direct child of the node.
void HideChildren(engine::Transform* node);

}  // namespace SocialPages
