// The NPC world task and the start and stop of the NPC watch.
#include "field/npc/npc_world_task.h"

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_system.h"
#include "field/map/scenario.h"
#include "field/npc/npc_tasks.h"

namespace {

// The name passed to TaskCreate; its \x03 bytes are part of the string.
constexpr char kWorldTaskName[] = "[\x03(7)Npc\x03(2)] world work";
// 0 means that no task was started or that it has been stopped.
TaskHandle gWorldTask = 0;
NpcWorldWatch gWatch;

// The byte holds the last value seen, so only a change sends: false, true, true, false gives one
// rise and one fall.
void Edge(uint8_t* byte, bool now, int32_t rise, int32_t fall, void (*send)(int32_t, void*), void* user) {
  if (now && !*byte) {
    *byte = 1;
    send(rise, user);
  } else if (!now && *byte) {
    *byte = 0;
    send(fall, user);
  }
}

void Broadcast(int32_t event, void*) { NpcBroadcast(event, 0); }

void WorldTask(TaskHandle) { NpcWorldTaskRun(); }

}  // namespace

void NpcWorldEdges(NpcWorldWatch* w, const NpcWorldState& now, void (*send)(int32_t, void*), void* user) {
  Edge(&w->battle, now.battle, 1, 2, send, user);
  Edge(&w->ringShot, now.ringShot, 8, 9, send, user);
  Edge(&w->pickUp, now.pickUp, 10, 11, send, user);
  Edge(&w->skit, now.skit, 12, 13, send, user);
  if (now.event) {
    // Two bytes gate the event: 16 goes out only while eventIdle is set, and a frame without a
    // script sets it again after a run. Running, running, idle, running sends 16 on the first and
    // fourth frames.
    if (w->eventIdle) {
      w->eventIdle = 0;
      send(16, user);
      w->eventRunning = 1;
    }
  } else if (w->eventRunning) {
    w->eventIdle = 1;
    w->eventRunning = 0;
  }
}

// The two event bytes start as opposites, so a script that already runs sends no 16 until it has
// ended and another begins.
NpcWorldWatch NpcWorldWatchOf(const NpcWorldState& now) {
  NpcWorldWatch w;
  w.battle = now.battle;
  w.ringShot = now.ringShot;
  w.pickUp = now.pickUp;
  w.skit = now.skit;
  w.eventIdle = !now.event;
  w.eventRunning = now.event;
  return w;
}

NpcWorldState ReadNpcWorldState() {
  NpcWorldState s;
  s.battle = GetSystemFlag(kFlagBattle) != 0;
  s.ringShot = GetSystemFlag(15) != 0;
  s.skit = GetSystemFlag(21) != 0;
  s.event = IsEventRunning();
  return s;
}

void RefreshNpcItemSwitches() {
  SetNpcSwitch(1, IsBottleActive(1) || IsBottleActive(3));
  SetNpcSwitch(2, IsBottleActive(2));
}

void NpcWorldTaskRun() {
  NpcWorldEdges(&gWatch, ReadNpcWorldState(), Broadcast, nullptr);
  RefreshNpcItemSwitches();
}

bool IsNpcWorldTaskRunning() { return gWorldTask != 0 && TaskIsAlive(&gWorldTask); }

void NpcMonitorStart() {
  // Any earlier task is killed first, so a second start does not leave two tasks broadcasting.
  TaskKill(&gWorldTask);
  gWorldTask = 0;
  TaskCreate(&gWorldTask, 1, WorldTask, 128, nullptr, kWorldTaskName);
  // Seeded from the present state: a battle already under way sends no 1, but its end still sends
  // 2.
  gWatch = NpcWorldWatchOf(ReadNpcWorldState());
  NpcMonitorReset();
  RefreshNpcItemSwitches();
}

void NpcMonitorStop() {
  NpcMonitorReset();
  if (IsNpcWorldTaskRunning()) TaskKill(&gWorldTask);
  gWorldTask = 0;
}
