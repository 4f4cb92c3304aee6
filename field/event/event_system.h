// Field events and skits as the engine core uses them: the start-ups that
// game-data start-up runs, the skit movie player's render thread, and the
// fade color. Events and skits come with their issues; until then no fade
// runs.
#pragma once
#include <cstdint>

void ChatSystemInit();
// The draw thread's id, used by the skit movie player as its render thread.
void SetSkitMovieOption(uint32_t threadId);
uint32_t GetSkitMovieRenderThread();
// The current fade color (ARGB), 0 without a fade.
uint32_t GetFadeColor();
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
// The percentage 0-100 of skits seen.
float GetChatCompletionRate();

// What characters ask of events: whether a screen fade runs and its alpha,
// whether an event macro camera is active, and the event states that motion
// scripts test (conditions 9-12 of the player character, 20 of a
// participant). No event runs yet: no fade, no camera, every state false.
bool IsFading();
float GetFadeAlpha();
bool IsMacroCameraActive();
bool MotionCondPlayerEvent(int which, uint64_t chara, float parameter);
bool MotionCondAppeal(uint64_t chara, float parameter);
