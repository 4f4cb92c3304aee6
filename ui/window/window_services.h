// What the message windows use of the layers below, in one place: the
// window SE pool and the speaking character's voice (start-up installs the
// game sound's; without a hook every call answers "nothing"), the pad and action queries
// of the UI input device (the input layer by default; tests put in their
// own), and the one path every window strip takes to the 2D batcher.
#pragma once
#include <cstdint>

#include "gfx/device/front/sys_primitive.h"

namespace ui::window {

struct WindowSoundHooks {
  void (*seStart)(int voices) = nullptr;
  void (*seEnd)() = nullptr;
  void (*seUpdate)() = nullptr;
  // A play id, 0 when the label was not played.
  uint16_t (*sePlay)(const char* label, int volume) = nullptr;
  bool (*seIsPlaying)(uint16_t playId) = nullptr;
  void (*seStop)(uint16_t playId) = nullptr;
  // The voice request of a character's person id: whether its voice plays
  // (started, not freed) and whether the request exists at all.
  bool (*charaVoicePlaying)(uint64_t chara) = nullptr;
  bool (*charaVoiceRequest)(uint64_t chara) = nullptr;
  // The voice-label (mouth) key of the character's playing voice request;
  // false when there is none. `key` comes in holding the current key and is
  // left alone while the voice has no value yet.
  bool (*charaVoiceLabelKey)(uint64_t chara, uint32_t* key) = nullptr;
  // The speaker's voice request: prepare a voice label (false when refused),
  // ask whether the prepared voice is ready, start it, stop and free it.
  bool (*voicePrepare)(uint64_t chara, const char* label) = nullptr;
  bool (*voiceReady)(uint64_t chara) = nullptr;
  void (*voiceStart)(uint64_t chara) = nullptr;
  void (*voiceStop)(uint64_t chara) = nullptr;
};
void SetWindowSoundHooks(const WindowSoundHooks& hooks);
const WindowSoundHooks& GetWindowSoundHooks();

// Input kinds of the active device, as the input layer numbers them.
constexpr int kDeviceMouse = 1, kDeviceKeyboard = 2, kDeviceXInputPad = 3, kDeviceDirectInputPad = 4;
inline bool IsPadDevice(int32_t kind) { return kind == kDeviceXInputPad || kind == kDeviceDirectInputPad; }

struct WindowInputSource {
  uint32_t (*padRepeat)() = nullptr;
  uint32_t (*padHeld)() = nullptr;
  uint32_t (*padPressed)() = nullptr;
  bool (*actionPressed)(int32_t action) = nullptr;
  int32_t (*activeDeviceKind)() = nullptr;
  // The mouse pointer in layout units; false without a mouse.
  bool (*mousePosition)(float* x, float* y) = nullptr;
  void (*clearMousePosition)() = nullptr;
  bool (*actionReleased)(int32_t action) = nullptr;
  bool (*actionRepeat)(int32_t action) = nullptr;
  bool (*actionHeld)(int32_t action) = nullptr;
  // The pad layer's direction-merge switch (select windows clear it while
  // they exist).
  void (*setSelectSwitch)(bool on) = nullptr;
  // Moves the system pointer to a layout point (nothing without a window).
  void (*warpPointer)(float x, float y) = nullptr;
  // True while the game window has the focus.
  bool (*windowActive)() = nullptr;
  // The keyboard's key code newly pressed in this frame (its virtual-key
  // code; -1 for none).
  int32_t (*keyboardCode)() = nullptr;
};
// Convenience queries on the current source (false without an answer).
bool ActionPressed(int32_t action);
bool ActionReleased(int32_t action);
bool ActionRepeat(int32_t action);
bool ActionHeld(int32_t action);
int32_t ActiveDeviceKind();
int32_t KeyboardCode();
// The input layer's answers.
WindowInputSource DefaultWindowInputSource();
void SetWindowInputSource(const WindowInputSource& source);
const WindowInputSource& GetWindowInputSource();

// One triangle strip of white or coloured vertices with its texture, draw
// queue, priority and optional world matrix.
struct WindowStrip {
  CSysTexObj* texture = nullptr;
  int queue = 1;
  int32_t priority = 0;
  const SysPrimitiveVertex* vertices = nullptr;
  int count = 0;
  const Matrix4* matrix = nullptr;
};
// Where the strips go: the process-wide batcher unless a sink is set
// (tests and benchmarks record them).
using WindowStripSink = void (*)(const WindowStrip& strip);
void SetWindowStripSink(WindowStripSink sink);
void SubmitWindowStrip(const WindowStrip& strip);
// Posts a model draw mode (blending) into a draw queue at a priority; with
// a strip sink set it is posted nowhere unless a draw-mode sink records it.
void SubmitWindowDrawMode(int queue, int32_t priority, int mode);
using WindowDrawModeSink = void (*)(int queue, int32_t priority, int mode);
void SetWindowDrawModeSink(WindowDrawModeSink sink);

// A vertex at depth 0.
inline SysPrimitiveVertex WindowVertex(float x, float y, float u, float v, uint32_t color = 0xFFFFFFFFu) {
  return SysPrimitiveVertex{x, y, 0.0f, color, u, v, 0.0f, 0};
}

}  // namespace ui::window

namespace ui::window {

// What the speech balloon asks of the scene: the projection of a world
// point to the screen (x, y, depth; false when it cannot project) and the
// field's story value. Without hooks there is no projection (the balloon
// takes the screen centre) and the story value is 0.
struct WindowSceneHooks {
  bool (*worldToScreen)(const Vec3& world, Vec3* screen) = nullptr;
  int32_t (*storyValue)() = nullptr;
  // The world point of a speaker's bone (tests stand in for characters;
  // null: the character objects answer).
  bool (*speakerPoint)(uint64_t chara, uint32_t boneId, Vec3* out) = nullptr;
  // Balloons: the first character with a person id (0 none), whether a
  // character is drawn now (model enabled, not suspended) and its position.
  uint64_t (*findCharaByPerson)(int32_t personId) = nullptr;
  bool (*charaDrawable)(uint64_t chara) = nullptr;
  bool (*charaPosition)(uint64_t chara, Vec3* out) = nullptr;
};
void SetWindowSceneHooks(const WindowSceneHooks& hooks);
const WindowSceneHooks& GetWindowSceneHooks();
// The first character the character walk gives for a person id (0 every
// character, INT_MAX the focus character); 0 when there is none. The scene
// hook answers when it is set.
uint64_t FindCharaByPersonId(int32_t person);

}  // namespace ui::window
