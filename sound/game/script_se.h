// Script sound effects: 48 requests on the main SE pool of 48 slots. A
// request is a one-shot that frees itself when its sound ends, or a loop
// that the script names by its own id and later changes or stops. Requests
// are plain (2D) or positional: a point, a cone, a direction around the
// listener or a line; positional labels gain suffixes that pick the
// distance and cone variant of the sound. Requests can be held back while a
// scene is set up, attenuated during events, suspended for a battle and
// started again after it. Work thread only.
#pragma once
#include <cstddef>
#include <cstdint>

class SePool;

constexpr int32_t kSeRequests = 48;
constexpr size_t kSeRequestLabelBytes = 64;
// The fixed distance from the listener of a direction request.
constexpr float kSeDirectionDistance = 300.0f;

enum SeRequestKind : int32_t {
  kSeRequestFree = 0,
  kSeRequestPlain = 1,
  kSeRequestPoint = 2,
  kSeRequestCone = 3,
  kSeRequestDirection = 4,
  kSeRequestLine = 5,
};

struct SeRequest {
  int32_t kind;
  char label[kSeRequestLabelBytes];      // as asked
  char playLabel[kSeRequestLabelBytes];  // label plus suffixes
  float volume;                          // percent
  float pan;
  int32_t distanceKind;  // 1-3
  int32_t coneKind;      // 1-2
  float position[3];
  float direction[3];
  float lineEnd[3];
  int32_t eventMode;  // while attenuated: 0 full, 1 at 80 percent, 2 silent, other 100
  uint8_t started;
  uint8_t inUse;
  uint8_t restart;  // suspended for a battle, to be started again
  uint16_t playId;
  int32_t index;
  int32_t scriptId;  // the loop's id; 0 for one-shots
};

// ---- lifetime and frame ----
void InitScriptSe();
void TermScriptSe();
// Once per frame from the sound task: the flag-10 stop, the pool, the
// listener copy, the scheduled restart, direction requests following the
// listener and ended sounds freeing their records.
void UpdateScriptSe();
SePool* GetMainSePool();

// ---- requests (true when taken; see each) ----
// One-shots are refused during an event skip (system flag 30) or with no
// free record; a distance index outside 0..2 or a cone index outside 0..1
// refuses a request. The direction one-shot answers true also when refused.
bool PlaySe2DOneShot(const char* label, float volume, float pan, int32_t eventMode);
bool PlaySePointOneShot(const char* label, const float* position, int32_t distance, int32_t eventMode);
bool PlaySeConeOneShot(const char* label, const float* position, const float* direction, int32_t cone, int32_t distance,
                       int32_t eventMode);
bool PlaySeDirOneShot(const char* label, const float* direction, int32_t eventMode);
// Loops: false for id 0; a loop of the same id stops first (100 ms fade).
bool PlaySeLoop2D(int32_t id, const char* label, float volume, float pan, int32_t eventMode);
bool PlaySeLoopPoint(int32_t id, const char* label, const float* position, int32_t distance, int32_t eventMode);
bool PlaySeLoopCone(int32_t id, const char* label, const float* position, const float* direction, int32_t cone,
                    int32_t distance, int32_t eventMode);
bool PlaySeLoopDir(int32_t id, const char* label, const float* direction, int32_t eventMode);
bool PlaySeLoopLine(int32_t id, const char* label, const float* start, const float* end, int32_t distance,
                    int32_t eventMode);
bool StopSeRequestById(int32_t id, int32_t fade);
bool SetSeRequestVolume(int32_t id, float volume, int32_t fade);
// A one-shot (a sound that is not looped) with exactly this label is in use.
bool IsSeLabelPlaying(const char* label);
void StopAllSe(int32_t fade);

// ---- scenes, events and battles ----
// Loops are kept for a restart, one-shots dropped.
void SuspendSeRequests(int32_t fade);
// The suspended loops start again over the fade once the listener is back
// at the field character.
void ScheduleSeRequestRestart(int32_t fade);
// snd_init_start / snd_init_finish: hold new requests while a scene is set
// up, then start them over 500 ms.
void BeginSeSceneSetup();
void EndSeSceneSetup();
// snd_event_start / snd_event_finish: attenuation by event mode.
void BeginSeAttenuation(int32_t fade);
void EndSeAttenuation(int32_t fade);
// snd_sp_event: 0 / 1 reverb off and back (1000 ms); 100001 a battle
// begins, 100002 it ended; 765765 every SE and voice stops.
void SoundSpecialEvent(int32_t kind, int32_t fade);

// ---- state (tests and benchmarks) ----
const SeRequest* GetSeRequest(int32_t index);
// Told the label of every one-shot asked for, taken or not (tests record the
// sounds a screen plays in order); null for none.
using OneShotObserver = void (*)(const char* label);
void SetOneShotObserver(OneShotObserver observer);
bool IsSeRequestHold();
bool IsSeAttenuated();
float SeRequestEffectiveVolume(const SeRequest& r);
