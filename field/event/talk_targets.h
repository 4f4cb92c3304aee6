// Talk targets: the people the player may talk to. Each has a scope around
// it with the talk icon; once per frame "TaskWorkConversation" picks the one
// person the player asked to talk to (nearest, or a little farther but
// better faced) and hands its person id to the main scenario script as the
// interrupt {2, record}. What is said is the script's business.
#pragma once
#include <cstdint>

#include "engine/task.h"
#include "field/event/event_scopes.h"

constexpr int32_t kTalkTargetsMax = 1024;
constexpr int32_t kInterruptTalk = 2;

struct TalkTarget {
  uint64_t chara = 0;
  int32_t iconKind = 0;
  field_event::ScopeHandle scope = 0;
  bool talkRequested = false;
  float radius = 50.0f;
  float halfAngle = 2.0943952f;
  float parameter = 50.0f;
};

// The table (packed, `count` entries) and the shared interrupt record.
struct TalkTargets {
  TalkTarget entries[kTalkTargetsMax];
  int32_t count = 0;
  int32_t personId = 0;
  TaskHandle task = 0;
};
const TalkTargets& GetTalkTargets();

// Empties the table and starts the task unless it runs (every map change).
void InitTalkTargets();
// Unregisters every target with its scope.
void ReleaseTalkTargets();
// False for an invalid character or a full table. Values not above 0 take
// their defaults; a character already registered keeps its entry and scope.
bool RegisterTalkTarget(uint64_t chara, float radius, float halfAngle, float parameter, int32_t iconKind);
// UnregisterTalkTarget (chara) is declared with the event services.
// One run of "TaskWorkConversation": the character chosen this frame (0
// when none), whether or not the script could be interrupted.
uint64_t TalkTargetsFrame();
// The targets' scope callback.
bool TalkTargetScopeEvent(field_event::ScopeHandle scope, int32_t code);

// register_conversation (142), unregister_conversation (143).
void RegisterTalkTargetCommands();
