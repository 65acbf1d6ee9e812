// The shared pop-up layer of the game scene: message boxes with one button, yes/no questions,
// text-input boxes, item lists and item pickers, an invisible input blocker, a loading mask that
// shows itself after 500 ms, and floating toasts.
//
// Every window is an instance of the object template "tips/tipPage", kept in one pool: a window
// is taken from the pool, reset, set up for its kind, and goes back when it closes. Windows are
// children of the interface manager's object and are never destroyed by this layer; toasts are
// labels of the template "tips/floatMsg" under the active scene's root object "Canvas", in a
// second pool. A button first closes its window and then runs the caller's action; every action
// may be empty. What a player notices is posted as a notice (toast, alert, question, items), with
// the paths of the buttons to press.
//
// A blocker (Loading, Mask) returns a handle of that one use of its window; the handle ends the
// window only while the window still serves that use, so a late EndMask never closes a window
// that has gone back to the pool or serves another caller.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/object_template.h"
#include "foundation/host/process_state.h"
#include "foundation/host/task_helper.h"
#include "protocol/shared/item.h"

namespace engine {
class SceneObject;
class TextInput;
class Text;
class Transform;
}  // namespace engine

class TipsManager;

using ItemList = std::vector<std::shared_ptr<LogicSer::Item>>;

// One pooled window; the component on the root of each "tips/tipPage" instance.
class TipsNode : public engine::BehaviourComponent {
 public:
  // What the window serves now.
  enum class Kind { Free, Alert, Confirm, Input, ItemList, ItemPicker, Loading, Mask };

  // One use of a window: valid from the moment the window was set up for it until it closes.
  class Handle {
   public:
    Handle() = default;
    // Ends the window now when it still serves this use; otherwise nothing.
    void EndMask() const;
    // The window while it serves this use, else null.
    TipsNode* node() const;
    bool IsOpen() const { return node() != nullptr; }

   private:
    friend class TipsNode;
    engine::Ref<TipsNode> node_;
    uint64_t use_ = 0;
  };

  // Local position and sizes of the message frame.
  static constexpr engine::Vector2 topPosition{0, 139};
  static constexpr engine::Vector2 msgSizeSmall{650, 100};
  static constexpr engine::Vector2 msgSizeBig{650, 250};

  // The children (paths from the window's root), looked up by every reset.
  engine::Transform* pageNode = nullptr;      // "window"
  engine::RectNode* msgWinNode = nullptr;  // "window/msgWin"
  engine::Text* msgLine = nullptr;            // "window/msgWin/port/Content/msg"
  engine::Transform* yesBtn = nullptr;        // "window/yesBtn"
  engine::Transform* noBtn = nullptr;         // "window/noBtn"
  engine::Transform* confirmBtn = nullptr;    // "window/confirmBtn"
  engine::Transform* itemWin = nullptr;       // "window/itemList"
  engine::Transform* itemLayOut = nullptr;    // "window/itemList/view/con"
  engine::TextInput* inputField = nullptr;   // "window/input"
  engine::Transform* loadingNode = nullptr;   // "loading", with its text "msg"
  engine::Transform* blackMask = nullptr;     // "bg"
  TipsManager* manager = nullptr;
  TaskHelper::Cell openLoadingTask;
  TaskHelper::Cell CloseTipsTask;

  // Prepares the window for a new use: children looked up, drawn above its siblings, frame at
  // topPosition with msgSizeSmall, pending tasks cancelled, dark mask and root shown, the message
  // window shown unless isLoading, the item list, input field and loading panel hidden.
  // False (nothing changed) when a child is missing from the template.
  bool initAllNodeState(bool isLoading);
  // Ends whatever the window serves now: pending tasks cancelled, then CloseTips.
  void EndMask();
  // Hides the window and gives it back to the pool; nothing for a window that is free already.
  void CloseTips();

  Kind kind() const { return kind_; }
  bool isFree() const { return kind_ == Kind::Free; }
  // Counts the uses of the window; a new use, and every close, moves it on.
  uint64_t use() const { return use_; }
  // A handle of the use the window serves now.
  Handle handle();

 private:
  friend class TipsManager;
  // Starts a new use of the kind.
  void Begin(Kind kind);
  Kind kind_ = Kind::Free;
  uint64_t use_ = 0;
  // The slot clicked last in an item picker.
  engine::Ref<engine::Transform> checkedSlot_;
  std::shared_ptr<LogicSer::Item> selected_;
};

class TipsManager {
 public:
  // The manager, made on first use. Every call empties the free-window queue when the active
  // scene's name differs from the one seen last (those windows belonged to the old scene).
  static TipsManager& GetInstance();

  // A message box with one button ("confirmBtn"): close, then call. With maskClose a click on
  // the dark mask does the same.
  void Alert(std::string notice, std::function<void()> call, bool maskClose);
  // A yes/no question: yes closes and runs confirm, no closes and runs cancel.
  void Confirm(std::string notice, std::function<void()> confirm, std::function<void()> cancel);
  // A text-input box with the placeholder inputDefault: yes calls confirm(text) and only when it
  // returns true closes the box and clears the field (no confirm: just closes); no closes and
  // calls cancel(text). The field keeps its text from the last box of this window.
  void InputWindows(std::string notice, std::string inputDefault, std::function<bool(const std::string&)> confirm,
                    std::function<bool(const std::string&)> cancel);
  // The items under the text, three slots per frame, those whose change is a removal left out.
  // With cancelCall: yes (close, afterCall) and no (close, cancelCall); without: one button and a
  // click on the dark mask, both close and run afterCall.
  void ItemShowWindows(const ItemList& items, std::string line, std::function<void()> afterCall,
                       std::function<void()> cancelCall);
  // Picks one of the items whose change is an addition: yes with nothing picked shows the toast
  // "请先选择物品" and keeps the window; otherwise it closes and calls itemSlotFunc(picked).
  void ItemShowFunctionWin(const ItemList& items, std::string line,
                           std::function<void(std::shared_ptr<LogicSer::Item>)> itemSlotFunc,
                           std::function<void()> cancelCall);
  // A loading mask: input blocked at once, the panel with the text (and the dark mask) after
  // 500 ms, closed after endTime seconds cut to whole seconds (below 1: at the next pass).
  TipsNode::Handle Loading(std::string tips, float endTime);
  // An invisible input blocker, closed after endTime seconds cut to whole seconds.
  TipsNode::Handle Mask(float endTime);
  // A toast in the colour: it rises 40 units with each newer toast, fades from 1 s on and is
  // gone after 1.2 s.
  static void FloatMsg(std::string msg, engine::Color colour);

  // Makes the panel slides of the foundation (ShellDoors::showMask/endMask) use Mask.
  static void InstallShellDoors();

  // A free window, or a new one under the interface manager's object; null when the template
  // cannot be made.
  TipsNode* getNode();
  // Appends the window to the free queue.
  void ReturnNode(TipsNode* node);

  // The window template "tips/tipPage", loaded when the manager is made.
  static inline std::shared_ptr<engine::ObjectTemplate> tipsPrefab;
  std::string curScene;
  static inline std::deque<engine::Ref<TipsNode>> myNode;                  // free windows
  static inline std::deque<engine::Ref<engine::SceneObject>> floatingMsgList;  // free toast labels
  static inline std::vector<engine::Ref<engine::SceneObject>> msgShowingList;  // toasts on screen

  // Every window made in the current scene, oldest first, and the open ones among them in drawing
  // order (the topmost last).
  static std::vector<TipsNode*> AllWindows();
  static std::vector<TipsNode*> OpenWindows();

 private:
  TipsManager();
  // A free window reset (initAllNodeState); null when none can be had.
  TipsNode* ResetWindow(bool isLoading);
  // A window reset as a blocker of the kind that closes itself after endTime.
  TipsNode* TakeBlocker(TipsNode::Kind kind, float endTime);
  // A window reset for a kind of message window; null when none can be had.
  TipsNode* TakeWindow(TipsNode::Kind kind, const std::string& text, engine::Vector2 position, engine::Vector2 size);
  static inline std::vector<engine::Ref<TipsNode>> made_;
  int madeCount_ = 0;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{tipsPrefab, myNode, floatingMsgList, msgShowingList, made_};
};

namespace ExtentOfTips {

inline const engine::Color red{1, 0, 0, 1};

// A red toast.
void Fly(std::string line);
void Fly(std::string line, engine::Color colour);
void Alert(std::string line, std::function<void()> a, bool maskClose = false);
void Confirm(std::string line, std::function<void()> a, std::function<void()> cancle);

}  // namespace ExtentOfTips
