// Field events as the engine core uses them: the start-ups that game-data
// start-up runs, the skit movie player's render thread, the screen fade and
// the event skip.
#pragma once
#include <cstddef>
#include <cstdint>

#include "field/event/action_icons.h"
#include "field/event/appeal_motion.h"
#include "field/event/chara_moves.h"
#include "field/event/doors.h"
#include "field/event/drag_blocks.h"
#include "field/event/footmarks.h"
#include "field/event/ladders.h"
#include "field/event/event_skip.h"
#include "field/event/macro_camera.h"
#include "field/event/map_env_override.h"
#include "field/event/pad_disconnect_prompt.h"
#include "field/event/party_models.h"
#include "field/event/person_script_commands.h"
#include "field/event/ring_shot.h"
#include "field/event/save_points.h"
#include "field/event/screen_capture.h"
#include "field/event/screen_fade.h"
#include "field/event/shop_data.h"
#include "field/event/site_name.h"
#include "field/event/snowboard.h"
#include "field/event/talk_targets.h"

// The draw thread's id, used by the skit movie player as its render thread.
void SetSkitMovieOption(uint32_t threadId);
uint32_t GetSkitMovieRenderThread();
// The global game phase; the renderer draws its 3D stage only while it is
// non-zero. 0 until the field sets one.
int32_t GetFieldModeValue();
void SetFieldModeValue(int32_t value);

void InitSetModelPC();
void InitCharaMoves();
void StartMoveOnNpcTask();
void InitFootmarkTable();
void StartRingShotReady();
void ClearLadders();
void ClearDragObjects();
void ClearDoors();
void StartActInfoTasks();
void InitFootmarks();

// What characters ask of events: the event states that motion scripts test
// (conditions 9-12 of the player character as 0-3; 20 is the appeal
// motion's): 0 the ladder state, 1 the drag block's, 2 a ring shot runs, 3
// the door has opened.
bool MotionCondPlayerEvent(int which, uint64_t chara, float parameter);

// What scripts set and ask of events: talk registrations, the title choice
// and the movie's play time.
void UnregisterTalkTarget(uint64_t chara);
void SetTitleChoice(int32_t value);
int32_t GetTitleChoice();
// -1 when no movie plays (field/event/movie_event.h).
float GetMoviePlayTime();
