// The menu harness: what a menu test needs to drive a screen as a player
// would, frame by frame. It builds the game state (the facade's test state,
// tables from the tools/ writers), opens a menu tree or a menu scene on the
// game's manager with a layout the layout writer made, or a loose tree of
// objects, and steps whole frames on a frame clock: the work side's task
// queues, the focused tree's update and input, and the draws. Each frame's input is scripted per
// binding action (pressed, repeating, held, released) on a device kind, with
// the pointer and the wheel, through the window input source the menus read,
// and as pad bits on player 1's device for the reads of the battle and the
// field windows. It records the menu's system sounds and the one-shot sounds
// in the order they were asked for, and captures per sprite id its text,
// visibility, grey state and cell, and the cursor's target, the focus and
// the root.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/file/file_test_util.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_obj.h"
#include "menu/framework/menu_test_util.h"
#include "tools/menu_layout_writer.h"
#include "ui/window/window_services.h"
#include "ui/window/window_test_util.h"

namespace menu_harness {

// How a binding action reads in a frame.
enum class Phase : uint8_t { kPressed, kRepeat, kHeld, kReleased };

struct ActionInput {
  int32_t action;
  Phase phase;
};

// One frame's input. A pressed action also reads as held and repeating, as
// the input layer answers on the first frame of a press.
struct FrameInput {
  int32_t device = ui::window::kDeviceKeyboard;
  std::vector<ActionInput> actions;
  bool pointer = false;  // a mouse pointer at (x, y) in layout units
  float x = 0, y = 0;
  int32_t wheel = 0;  // wheel steps: up above 0, down below
  // Player 1's pad bits.
  uint32_t padPressed = 0, padRepeat = 0, padHeld = 0, padReleased = 0;

  FrameInput& On(int32_t action, Phase phase = Phase::kPressed) {
    actions.push_back({action, phase});
    return *this;
  }
  FrameInput& Pad(uint32_t pressed, uint32_t repeat = 0, uint32_t held = 0, uint32_t released = 0) {
    padPressed |= pressed;
    padRepeat |= repeat;
    padHeld |= held;
    padReleased |= released;
    return *this;
  }
  FrameInput& Pointer(float px, float py) {
    device = ui::window::kDeviceMouse;
    pointer = true;
    x = px;
    y = py;
    return *this;
  }
};
// Shorthands: an action in one phase on a device.
FrameInput Press(int32_t action, int32_t device = ui::window::kDeviceKeyboard);
FrameInput Hold(int32_t action, int32_t device = ui::window::kDeviceKeyboard);
FrameInput Repeat(int32_t action, int32_t device = ui::window::kDeviceKeyboard);
FrameInput Release(int32_t action, int32_t device = ui::window::kDeviceKeyboard);
// Player 1's pad: bits pressed (pressed, held and repeating) or held alone.
FrameInput PadPress(uint32_t bits);
FrameInput PadHold(uint32_t bits, bool repeating = false);

// What a sprite shows, captured after the frame's draws.
struct SpriteState {
  bool found = false;
  bool visible = false;
  // Every corner of a neutral grey darker than white (the menus' disabled
  // and fallen colours), or drawn in the alternate texture mode with grey.
  bool grey = false;
  float x = 0, y = 0, u = 0, v = 0, width = 0, height = 0;
  uint32_t color = 0;
  // The text drawn on the sprite this frame ("" for none), its text slots
  // filled in, and its first corner colour.
  std::string text;
  uint32_t textColor = 0;
  bool hasText = false;
};

// One sound asked for: "se N" (the menu's system sounds), "one LABEL" (a
// one-shot), "window LABEL" (the message windows' pool).
using SoundLog = std::vector<std::string>;

class MenuHarness {
 public:
  // The engine pieces (heap, tasks, file handles, character and camera
  // pools) once per program, a "sim:" folder, and a fresh game state with
  // the party given.
  explicit MenuHarness(std::initializer_list<int32_t> party = {1, 2, 3});
  ~MenuHarness();
  MenuHarness(const MenuHarness&) = delete;
  MenuHarness& operator=(const MenuHarness&) = delete;

  menu_if_test::FacadeState& state() { return *state_; }
  engine::file::SimDevice& files() { return sim_; }

  // The game's menu manager over the layout (the demo game's whole layout
  // when none is given, written where the game reads it), with the root factories given;
  // replaces one made before.
  ::testing::AssertionResult BuildManager(std::vector<std::pair<int32_t, MenuRootFactory>> roots,
                                          const tools::MenuLayoutDesc* layout = nullptr);
  CMenuObjManager* manager() const { return GetMenuObjManager(); }
  // Opens root `index` as a menu scene starts it, then steps one frame.
  void OpenRoot(int32_t index);
  // Opens root `index` from root `from` as a row of menus does (the
  // screen's way back leads to `from`), then steps one frame.
  void OpenRootFrom(int32_t index, int32_t from);
  // Opens menu scene `id` as the game does: from then on the scene's own
  // tasks run the focused tree in each frame's queues, and the harness steps
  // only the queues while a scene is open. It returns once the scene is
  // open (its tasks joined, its tree begun); false for an id without a scene.
  bool OpenScene(int32_t id);
  // Opens a tree of objects outside a manager: its transition begins, and
  // each frame updates it, runs its input and draws it (children with it).
  void OpenTree(CMenuObjBase* root);
  // Ends the loose tree: its stop request is taken. (The harness's end
  // leaves a tree still open alone.)
  void CloseTree();

  // One whole frame: input, the work side's task queues 1 and 6, the busy
  // side's queue 2, the focused tree's update and input and its draws (when
  // no scene runs it), then the draw side's queue 0. True when the focused
  // object reported done.
  bool Step(const FrameInput& input = {});
  // The same input for n frames; true when a frame reported done.
  bool Steps(int n, const FrameInput& input = {});
  // The frames in order.
  bool Play(const std::vector<FrameInput>& frames);
  // Frames stepped so far: the harness's clock, 60 a second, which the
  // menus' timed boxes read.
  int64_t frame() const { return frame_; }

  // Sounds asked for since the start or the last take, in order.
  const SoundLog& sounds() const;
  SoundLog TakeSounds();
  // The last frame's posts (quads, blends, texts, in order).
  const menu_test::Posts& draws() const;

  SpriteState Sprite(const CMenuObjBase* object, int32_t id) const;
  // The cursor's target object (null without a manager or target), and
  // whether it shows.
  CMenuObjBase* CursorTarget() const;
  bool CursorVisible() const;
  CMenuObjBase* Focus() const;
  CMenuObjBase* Root() const;
  int32_t RootIndex() const;

 private:
  void ApplyInput(const FrameInput& input);
  void ClearInput();

  static bool StartEngine();
  bool engineStarted_ = StartEngine();  // before the "sim:" folder
  engine::file::SimDevice sim_;
  std::unique_ptr<menu_if_test::FacadeState> state_;
  window_test::FakeInput input_;
  window_test::StripRecorder strips_;
  std::unique_ptr<menu_test::DrawRecorder> draws_;
  CMenuObjBase* tree_ = nullptr;
  int32_t wheelUp_ = 0, wheelDown_ = 0;
  int64_t frame_ = 0;
};

}  // namespace menu_harness
