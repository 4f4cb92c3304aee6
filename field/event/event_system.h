// Field events as the engine core uses them: the start-ups that game-data
// start-up runs, the skit movie player's render thread, and the fade color.
// Events come with their issues; until then no fade runs.
#pragma once
#include <cstddef>
#include <cstdint>

// The draw thread's id, used by the skit movie player as its render thread.
void SetSkitMovieOption(uint32_t threadId);
uint32_t GetSkitMovieRenderThread();
// The current fade color (ARGB), 0 without a fade.
uint32_t GetFadeColor();
// Fades the screen to the color (ARGB) over `seconds`; 0 is immediate.
void StartFadeOut(float seconds, uint32_t color);
// Fades the screen back in over `seconds`; 0 stops the fade at once. Until
// fades are timed, a fade reaches its end at once: fully opaque after
// StartFadeOut, clear after StartFadeIn.
void StartFadeIn(float seconds);
// Draws the fade above everything (true) or in the normal pass.
void SetFadeOnTop(bool onTop);
bool IsFadeOnTop();
// The global game phase; the renderer draws its 3D stage only while it is
// non-zero. 0 until the field sets one.
int32_t GetFieldModeValue();
void SetFieldModeValue(int32_t value);

void InitSetModelPC();
void InitMacroCameras();
void InitMapEnvOverrides();
void InitCharaMoves();
void StartMoveOnNpcTask();
void InitFootmarkTable();
void StartRingShotReady();
void ClearLadders();
void ClearDragObjects();
void ClearDoors();
void StartActInfoTasks();
void InitFootmarks();
void StartFadeDrawTasks();
void InitScreenCapture();
void StartEventSkipTasks();
void InitItemInfo();
void RegisterSnowBoardSaveBlock();
// Reads the "SnowBoard" block of a save image of `size` bytes into the
// snowboard records; false when the image holds none.
bool LoadSnowBoardRecords(const uint8_t* image, size_t size);

// What characters ask of events: whether a screen fade runs and its alpha,
// whether an event macro camera is active, and the event states that motion
// scripts test (conditions 9-12 of the player character, 20 of a
// participant). No event runs yet: no fade, no camera, every state false.
bool IsFading();
float GetFadeAlpha();

// What scripts set and ask of events: talk registrations, the script fades
// (fadeout and fadein with their default arguments), event skipping, the
// title choice, footmark effects, and the macro camera's and movie's play
// times. No event, camera or movie runs yet: the values are only kept.
void UnregisterTalkTarget(uint64_t chara);
void ScriptFadeOut();
void ScriptFadeIn();
void SetEventSkippable(bool on);
bool IsEventSkippable();
void SetTitleChoice(int32_t value);
int32_t GetTitleChoice();
void SetFootmarkEffectsVisible(bool on);
bool GetFootmarksEnabled();
float GetMacroCameraTime();
// -1 when no movie plays (field/event/movie_event.h).
float GetMoviePlayTime();
bool IsMacroCameraActive();
bool MotionCondPlayerEvent(int which, uint64_t chara, float parameter);
bool MotionCondAppeal(uint64_t chara, float parameter);
