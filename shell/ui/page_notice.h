// The "page" notice of a page the player has come to see, read from what the page shows: its
// title (a text named "title" or "...Title"), else its first few texts; the selected tab of each
// tab bar ("tab " and the tab's label); then the controls a player presses, types into or picks
// from, as " [name: path]" groups (engine::Notices::Control) by their object names. Rows of a
// list (a scroll view's content, or children copied from one template, which share a name) are
// not listed one by one: the list is named once, for "pick". Objects not shown, and controls
// switched off, are left out; a name that is no single word, or one already given, is too.
#pragma once

#include "engine/core/notices.h"

namespace engine {
class SceneObject;
}

namespace PageNotice {

// The notice's text for a page (its object's name when it shows no text).
engine::NoticeText Line(const engine::SceneObject& page);
// Posts it as a "page" notice.
void Post(const engine::SceneObject& page);

}  // namespace PageNotice
