/*
 * Routes what the windows need from sound, scene, input and drawing through replaceable function
 * pointers held in file-level state. Each setter replaces its whole table or sink, and later calls
 * use the new one. Input starts with the input layer's answers, while sound and scene hooks start
 * empty. Strips and draw modes go to a sink when one is set, otherwise to the 2D batcher and the
 * render queue.
 */
#include "ui/window/window_services.h"

#include "gfx/device/queue/render_queue.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/model_draw_state.h"
#include <climits>

#include "input/bindings/binding_manager.h"
#include "input/input.h"
#include "platform/window/window.h"

namespace ui::window {

namespace {

WindowSoundHooks gSound;
// Building the default source only stores function pointers; the input layer is first asked when
// one of them is called.
WindowInputSource gInput = DefaultWindowInputSource();
WindowStripSink gSink = nullptr;
WindowDrawModeSink gModeSink = nullptr;

void PostStrip(const WindowStrip& s) {
  CSysPrimitive* p = GetSysPrimitive();
  if (!p || s.count <= 0) return;
  p->Begin(CSysPrimitive::kTriangleStrip);
  p->SetMatrix(s.matrix);
  p->SetTexture(s.texture, nullptr);
  // Zero means no vertices were taken, so there is nothing to draw.
  if (p->AddVertices(s.vertices, s.count) == 0) return;
  p->Draw(s.queue, s.priority, 0, 0);
}

// Adapts the render queue's callback form to the model draw mode call; the mode travels as the
// unsigned value and is cast back here.
void ApplyMode(void*, uint32_t mode) { ApplyModelDrawMode(int(mode), 1.0f, 0); }

}  // namespace

void SetWindowSoundHooks(const WindowSoundHooks& hooks) { gSound = hooks; }

namespace {
WindowSceneHooks gScene;
}  // namespace
void SetWindowSceneHooks(const WindowSceneHooks& hooks) { gScene = hooks; }
const WindowSceneHooks& GetWindowSceneHooks() { return gScene; }

uint64_t FindCharaByPersonId(int32_t person) {
  // A set hook has the last word: its 0 is returned as it is, with no fallback to the character
  // walk.
  if (gScene.findCharaByPerson) return gScene.findCharaByPerson(person);
  CharaIterator it;
  CharaIterator::Begin(&it, person);
  // The end test comes before the handle is read, so an empty walk gives 0.
  if (CharaIterator::IsEnd(&it)) return 0;
  CharaHandle h = 0;
  CharaIterator::GetHandle(&it, &h);
  return h;
}
const WindowSoundHooks& GetWindowSoundHooks() { return gSound; }

WindowInputSource DefaultWindowInputSource() {
  WindowInputSource s;
  s.padRepeat = [] { return CSysInput::GetInstance().GetRepeat(-1); };
  s.padHeld = [] { return CSysInput::GetInstance().GetHeld(-1); };
  s.padPressed = [] { return CSysInput::GetInstance().GetPressed(-1); };
  s.actionPressed = [](int32_t action) { return CSysInput::IsActionPressed(action); };
  s.activeDeviceKind = []() -> int32_t {
    VInputMgr* manager = GetInputManager();
    return manager ? manager->GetActiveKind() : 0;
  };
  s.mousePosition = [](float* x, float* y) {
    VInputMgr* manager = GetInputManager();
    const int32_t* pos = manager ? manager->GetCursorPos() : nullptr;
    // On false, x and y are left unwritten, so callers must check the result before using them.
    if (!pos) return false;
    *x = float(pos[0]);
    *y = float(pos[1]);
    return true;
  };
  s.clearMousePosition = [] {};
  s.actionReleased = [](int32_t action) { return CSysInput::IsActionReleased(action); };
  s.actionRepeat = [](int32_t action) {
    VBindingInfoMgr* b = GetBindingManager();
    // False while there is no binding manager.
    return b && b->IsRepeat(action, INT_MAX);
  };
  s.actionHeld = [](int32_t action) { return CSysInput::IsActionHeld(action); };
  s.setSelectSwitch = [](bool on) { CSysInput::GetInstance().SetDirectionMerge(on); };
  s.warpPointer = platform::window::WarpPointerToLayoutPoint;
  s.windowActive = [] {
    VInputMgr* manager = GetInputManager();
    return manager && manager->IsWindowActive();
  };
  s.keyboardCode = []() -> int32_t {
    VInputMgr* manager = GetInputManager();
    VInputDeviceBase* keyboard = manager ? manager->GetDevice(input::devices::kKeyboardIndex) : nullptr;
    const int32_t code = keyboard ? keyboard->GetLastCode() : -1;
    // Passes on only codes 0 to 255; 256 or a negative value, like a missing keyboard, becomes -1.
    return code >= 0 && code < 256 ? code : -1;
  };
  return s;
}
// A pointer left null in the installed source counts as not pressed; the queries below fall back
// in the same way, with 0 for the device kind and -1 for the key code.
bool ActionPressed(int32_t action) { return gInput.actionPressed && gInput.actionPressed(action); }
bool ActionReleased(int32_t action) { return gInput.actionReleased && gInput.actionReleased(action); }
bool ActionRepeat(int32_t action) { return gInput.actionRepeat && gInput.actionRepeat(action); }
bool ActionHeld(int32_t action) { return gInput.actionHeld && gInput.actionHeld(action); }
int32_t ActiveDeviceKind() { return gInput.activeDeviceKind ? gInput.activeDeviceKind() : 0; }
int32_t KeyboardCode() { return gInput.keyboardCode ? gInput.keyboardCode() : -1; }
// Pointers left null in the new source are not filled in from the default one. To change a single
// answer, start from DefaultWindowInputSource and replace that member.
void SetWindowInputSource(const WindowInputSource& source) { gInput = source; }
const WindowInputSource& GetWindowInputSource() { return gInput; }

void SetWindowStripSink(WindowStripSink sink) { gSink = sink; }
void SubmitWindowStrip(const WindowStrip& strip) {
  if (gSink)
    gSink(strip);
  else
    PostStrip(strip);
}

void SetWindowDrawModeSink(WindowDrawModeSink sink) { gModeSink = sink; }
void SubmitWindowDrawMode(int queue, int32_t priority, int mode) {
  if (gModeSink) return gModeSink(queue, priority, mode);
  // With only a strip sink set, the strips never reach the render queue, so a mode posted there
  // would have none of them to act on.
  if (gSink) return;
  PostRenderObjectCallbackInt(queue, priority, ApplyMode, nullptr, uint32_t(mode));
}

}  // namespace ui::window
