/*
 * Drives menus frame by frame without the game's main loop. The constructor points the menus'
 * sound, text-draw, wheel and clock hooks at recorders and counters here, and the destructor
 * unhooks them again. Each step loads one scripted input into the window input state and pad 0,
 * runs the task queues and the focused tree or the loose one, then empties the input and advances
 * the clock. What the hooks record lands in file-wide logs, so the logs belong to one live harness
 * at a time. Sprite texts and posts cover the last frame; sounds pile up until taken.
 */
#include "menu/harness/menu_harness.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/file/file_handle.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "gfx/model/chara_object.h"
#include "gfx/render/named_camera.h"
#include "input/input.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/scene_base.h"
#include "menu/scene/install.h"
#include "menu/scene/menu_mode.h"
#include "sound/game/script_se.h"
#include "tools/demo_menu_layout.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"

namespace menu_harness {

namespace {

// Copy of the harness's frame count at file level, because the clock functions handed to the menus
// take no harness.
int64_t gFrame = 0;
// 16667 ticks at 1000000 a second is one sixtieth of a second: frame 3 reads 50001, frame 60 reads
// 1000020.
uint64_t FrameTicks() { return uint64_t(gFrame) * 16667u; }
float TickRate() { return 1000000.0f; }

SoundLog& Sounds() {
  static SoundLog log;
  return log;
}

struct DrawnText {
  const CMenuObjBase* object;
  int32_t sprite;
  std::string text;
  uint32_t color;
};

// The text with its slot groups ("\x0B(N)") replaced by the slots' texts,
// as the text object shows them.
std::string ExpandSlots(const std::string& text) {
  // For "\x0B(12)" at i = 0 the bracket closes at 4, so two characters from index 2 give slot 12,
  // and scanning goes on after the bracket. A mark without "(" or without a later ")" is copied as
  // it stands. Slot text is not expanded a second time.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t close =
        text[i] == '\x0B' && i + 1 < text.size() && text[i + 1] == '(' ? text.find(')', i) : std::string::npos;
    if (close == std::string::npos) {
      out += text[i];
      continue;
    }
    out += CopyTextSlot(std::atoi(text.substr(i + 2, close - i - 2).c_str()));
    i = close;
  }
  return out;
}
std::vector<DrawnText>& SpriteTexts() {
  static std::vector<DrawnText> texts;
  return texts;
}

FrameInput Single(int32_t action, Phase phase, int32_t device) {
  FrameInput in;
  in.device = device;
  in.On(action, phase);
  return in;
}

// The top byte is ignored. 0x808080 and black count as grey; 0xF0F0F0 and lighter do not, nor does
// a colour with unequal channels.
bool Grey(uint32_t color) {
  const uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  return r == g && g == b && r < 0xF0;
}

}  // namespace

FrameInput Press(int32_t action, int32_t device) { return Single(action, Phase::kPressed, device); }
FrameInput Hold(int32_t action, int32_t device) { return Single(action, Phase::kHeld, device); }
FrameInput Repeat(int32_t action, int32_t device) { return Single(action, Phase::kRepeat, device); }
FrameInput Release(int32_t action, int32_t device) { return Single(action, Phase::kReleased, device); }
FrameInput PadPress(uint32_t bits) {
  FrameInput in;
  in.device = ui::window::kDeviceXInputPad;
  return in.Pad(bits, bits, bits);
}
FrameInput PadHold(uint32_t bits, bool repeating) {
  FrameInput in;
  in.device = ui::window::kDeviceXInputPad;
  return in.Pad(0, repeating ? bits : 0, bits);
}

bool MenuHarness::StartEngine() {
  // The static's initialiser runs once, so later harnesses reuse the same heap and pools; nothing
  // here takes them down.
  static const bool started = [] {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    InitCharaPool();
    CameraPoolInit();
    return true;
  }();
  return started;
}

MenuHarness::MenuHarness(std::initializer_list<int32_t> party) {
  state_ = std::make_unique<menu_if_test::FacadeState>(party);
  // A dictionary installed beforehand is kept, but the destructor deletes whichever one is there.
  if (!GetStringDic()) ui::text::InstallEmptyStringDic();
  Sounds().clear();
  SpriteTexts().clear();
  MenuIF::SetSystemSeSink([](int32_t id) { Sounds().push_back("se " + std::to_string(id)); });
  SetOneShotObserver([](const char* label) { Sounds().push_back(std::string("one ") + label); });
  ui::window::WindowSoundHooks sound;
  sound.sePlay = [](const char* label, int) -> uint16_t {
    Sounds().push_back(std::string("window ") + (label ? label : ""));
    return 0;
  };
  ui::window::SetWindowSoundHooks(sound);
  draws_ = std::make_unique<menu_test::DrawRecorder>();
  // Fetched after the recorder is made and changed in one entry, so the other sinks stay as they
  // were.
  MenuDrawSinks sinks = GetMenuDrawSinks();
  sinks.spriteText = [](const CMenuObjBase* object, int32_t sprite, const CFontString& text) {
    // Slots are expanded at draw time, so a slot changed later in the test does not alter the
    // recorded text.
    SpriteTexts().push_back({object, sprite, ExpandSlots(text.GetText()), text.colors[0]});
  };
  SetMenuDrawSinks(sinks);
  // The menus get pointers to this object's own counters, which is why the destructor passes null
  // before the members go.
  SetMenuWheelPending(&wheelUp_, &wheelDown_);
  CSysInput::GetInstance() = CSysInput{};
  gFrame = 0;
  SetMenuClock({FrameTicks, TickRate});
  MenuMemberCursor = -1;
  MenuLastHover = -1;
}

// The loop relies on Close taking the scene off the open list. Scenes close while the manager
// still exists, and the hooks come off after both are gone.
MenuHarness::~MenuHarness() {
  // A loose tree may be gone already: it is not touched.
  tree_ = nullptr;
  while (!GetOpenMenuScenes().empty()) GetOpenMenuScenes().back()->Close();
  DestroyMenuManager();
  DestroySceneManager();
  SetMenuClock({});
  ClearMenuRootFactories();
  draws_.reset();
  SetMenuWheelPending(nullptr, nullptr);
  ui::window::SetWindowSoundHooks({});
  SetOneShotObserver(nullptr);
  MenuIF::SetSystemSeSink(nullptr);
  CSysInput::GetInstance() = CSysInput{};
  DeleteStringDic();
  state_.reset();
}

::testing::AssertionResult MenuHarness::BuildManager(std::vector<std::pair<int32_t, MenuRootFactory>> roots,
                                                     const tools::MenuLayoutDesc* layout) {
  // The old manager goes before its factories are cleared, and the new factories and the layout
  // file are in place before the new manager is created.
  DestroyMenuManager();
  ClearMenuRootFactories();
  for (const auto& [index, make] : roots) SetMenuRootFactory(index, make);
  // The game's manager, reading its layout where the game keeps it.
  const tools::MenuLayoutDesc desc = layout ? *layout : tools::DemoGameMenuLayout();
  const std::vector<uint8_t> image = tools::WriteMenuLayout(desc);
  // The folder's root is joined directly to the name, so it has to end in a separator.
  std::filesystem::create_directories(sim_.folder.root() + "UI");
  {
    // The inner scope closes the stream, which flushes the file before the manager is created.
    std::ofstream out(sim_.folder.root() + "UI/MenuPos.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  }
  CreateSceneManager();
  CreateMenuManager();
  if (!manager()) return ::testing::AssertionFailure() << "no menu manager";
  if (manager()->GetLayoutImage().empty()) return ::testing::AssertionFailure() << "the layout was refused";
  return ::testing::AssertionSuccess();
}

void MenuHarness::OpenRoot(int32_t index) {
  if (!manager()) return;
  menu_test::OpenRoot(manager(), index);
  Step();
}

void MenuHarness::OpenRootFrom(int32_t index, int32_t from) {
  if (!manager()) return;
  // The starting root is selected and gets one input pass outside any counted frame, before the
  // change to the new root.
  manager()->SelectRoot(from);
  manager()->InputFocused();
  manager()->ChangeRoot(manager()->GetRoot(index), manager()->GetRoot(from));
  Step();
}

// Waits at most four frames, each counted by the clock; a scene still not open after them also
// gives false.
bool MenuHarness::OpenScene(int32_t id) {
  if (!manager() || !OpenMenuScene(id)) return false;
  // The scene's tasks join their queues and its tree begins.
  for (int i = 0; i < 4 && !IsMenuSceneOpen(); ++i) Step();
  return IsMenuSceneOpen();
}

// The harness keeps a bare pointer and does not delete the tree. Null just closes the tree open
// before.
void MenuHarness::OpenTree(CMenuObjBase* root) {
  CloseTree();
  tree_ = root;
  if (tree_) tree_->BeginTransition();
}

void MenuHarness::CloseTree() {
  // This calls into the tree, so it must still exist here, unlike at the harness's end.
  if (tree_) tree_->TakeStopRequest();
  tree_ = nullptr;
}

void MenuHarness::ApplyInput(const FrameInput& in) {
  window_test::FakeInputState& s = window_test::Input();
  s.device = in.device;
  s.pressed.clear();
  s.released.clear();
  s.repeat_actions.clear();
  s.held_actions.clear();
  for (const ActionInput& a : in.actions) {
    switch (a.phase) {
      // A press fills three lists, a repeat two and a hold one; a release fills its own list
      // alone.
      case Phase::kPressed:
        s.pressed.push_back(a.action);
        s.repeat_actions.push_back(a.action);
        s.held_actions.push_back(a.action);
        break;
      case Phase::kRepeat:
        s.repeat_actions.push_back(a.action);
        s.held_actions.push_back(a.action);
        break;
      case Phase::kHeld: s.held_actions.push_back(a.action); break;
      case Phase::kReleased: s.released.push_back(a.action); break;
    }
  }
  // Without a pointer in the input, the mouse stays where an earlier frame put it.
  if (in.pointer) {
    s.mouseX = in.x;
    s.mouseY = in.y;
  }
  // Wheel steps add to running totals that the harness does not reset: -2 adds two units to the
  // down total.
  if (in.wheel > 0) wheelUp_ += kMenuWheelUnit * in.wheel;
  if (in.wheel < 0) wheelDown_ += kMenuWheelUnit * -in.wheel;
  s.padPressed = in.padPressed;
  s.repeat = in.padRepeat;
  s.held = in.padHeld;
  PadState& pad = CSysInput::GetInstance().pads[0];
  pad.pressed = in.padPressed;
  pad.repeat = in.padRepeat;
  pad.held = in.padHeld;
  pad.released = in.padReleased;
  // The complement of the held bits: 0x5 held gives 0xFFFFFFFA.
  pad.notHeld = ~in.padHeld;
  CSysInput::GetInstance().uiDevice = 0;
}

// Keeps a press from leaking into calls made between frames. The device, the mouse position and
// the wheel totals stay.
void MenuHarness::ClearInput() {
  window_test::FakeInputState& s = window_test::Input();
  s.pressed.clear();
  s.released.clear();
  s.repeat_actions.clear();
  s.held_actions.clear();
  s.padPressed = s.repeat = s.held = 0;
  PadState& pad = CSysInput::GetInstance().pads[0];
  pad.pressed = pad.repeat = pad.held = pad.released = 0;
  pad.notHeld = ~0u;
}

bool MenuHarness::Step(const FrameInput& in) {
  ApplyInput(in);
  // Cleared at the start of a frame, not its end, so tests can read the draws after the step
  // returns.
  draws_->posts() = menu_test::Posts{};
  SpriteTexts().clear();
  TaskRunQueue(1);
  TaskRunQueue(6);
  TaskRunQueue(2);
  bool done = false;
  // With a scene open its own tasks run the tree in the queues above; running it here too would
  // update it twice in a frame.
  if (manager() && manager()->GetFocus() && GetOpenMenuScenes().empty()) {
    manager()->UpdateFocused();
    done = manager()->InputFocused();
    manager()->DrawAll();
  }
  if (tree_) {
    tree_->UpdateTransition();
    // Input stands first so that it runs even when the manager's tree has already reported done.
    done = tree_->Input() || done;
    tree_->Draw();
  }
  TaskRunQueue(0);
  ClearInput();
  // Advanced last, so the first frame runs at clock 0.
  gFrame = ++frame_;
  return done;
}

bool MenuHarness::Steps(int n, const FrameInput& in) {
  bool done = false;
  for (int i = 0; i < n; ++i) done = Step(in) || done;
  // Frames go on after one reports done. The input is applied afresh each time, so a press over
  // three frames reads as three presses.
  return done;
}

bool MenuHarness::Play(const std::vector<FrameInput>& frames) {
  bool done = false;
  for (const FrameInput& f : frames) done = Step(f) || done;
  return done;
}

const SoundLog& MenuHarness::sounds() const { return Sounds(); }

SoundLog MenuHarness::TakeSounds() {
  // Copied before clearing, since sounds() hands out a reference to the same log.
  SoundLog log = Sounds();
  Sounds().clear();
  return log;
}

const menu_test::Posts& MenuHarness::draws() const { return draws_->posts(); }

// A missing object, sprite list or sprite gives the default state with found false. The text
// search may ask other objects drawn last frame for their sprite list, so those must still exist.
SpriteState MenuHarness::Sprite(const CMenuObjBase* object, int32_t id) const {
  SpriteState out;
  if (!object) return out;
  CMenuSprManager* sprites = const_cast<CMenuObjBase*>(object)->GetSprManager();
  const CMenuSprObj* sprite = sprites ? sprites->FindSprite(id) : nullptr;
  if (!sprite) return out;
  out.found = true;
  out.visible = !sprite->IsHidden();
  const MenuSprKey& k = sprite->key();
  out.x = k.x;
  out.y = k.y;
  out.u = k.u;
  out.v = k.v;
  out.width = k.width;
  out.height = k.height;
  out.color = k.colors[0];
  out.grey = std::all_of(std::begin(k.colors), std::end(k.colors), Grey);
  // Texts are told per object; a class's shared sprite list answers for
  // every object of the class.
  for (const DrawnText& t : SpriteTexts())
    if (t.sprite == id && (t.object == object || const_cast<CMenuObjBase*>(t.object)->GetSprManager() == sprites)) {
      // A later match overwrites an earlier one, so the text drawn last is reported.
      out.text = t.text;
      out.textColor = t.color;
      out.hasText = true;
    }
  return out;
}

CMenuObjBase* MenuHarness::CursorTarget() const {
  return manager() && manager()->GetCursor() ? manager()->GetCursor()->targetObject() : nullptr;
}
bool MenuHarness::CursorVisible() const {
  return manager() && manager()->GetCursor() && manager()->GetCursor()->IsVisible();
}
// An open loose tree takes precedence over the manager's focus, as it does for the root below.
CMenuObjBase* MenuHarness::Focus() const { return tree_ ? tree_ : manager() ? manager()->GetFocus() : nullptr; }
CMenuObjBase* MenuHarness::Root() const { return tree_ ? tree_ : manager() ? manager()->GetCurrentRoot() : nullptr; }
int32_t MenuHarness::RootIndex() const { return manager() ? manager()->GetRootIndex() : -1; }

}  // namespace menu_harness
