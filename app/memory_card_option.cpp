// The access-machine test aids: a work task that plays the save or load menu.
#include "app/memory_card_option.h"
#include "app/demo_scene.h"

#include <cstdlib>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/online/boards/leaderboards.h"
#include "game/online/content/dlc.h"
#include "game/save/flow/save_flow.h"
#include "game/save/play_data_manager.h"
#include "game/state/pause_overlay.h"
#include "game/state/player_settings.h"
#include "platform/steam/steam_remote_storage.h"

namespace {

int gKind = 0;  // 1 save, 2 load
int gSlot = 0;
bool gAccept = false;
bool gPause = false;
bool gStarted = false;
// The last end state seen, 15 or 16. By the time the machine reaches 17 only this tells success
// from failure; 0 means neither was seen.
int gEndState = 0;
TaskHandle gTask = 0;
TaskHandle gPauseTask = 0;
uint64_t gPanelsLogged = 0;

void LogSlots() {
  const CMemoryCardData* data = GetMemoryCardData();
  for (int s = 0; s < game::save::kSaveSlots; ++s) {
    const int32_t status = data->GetSlotStatus(s);
    if (status == kSaveSlotValid) DebugPrintf("memory card: slot %d valid\n", s);
    if (status == kSaveSlotDamaged) DebugPrintf("memory card: slot %d damaged\n", s);
  }
}

// Each run advances the access machine by one Update and answers the state it has reached, in the
// menu's place. A slot is chosen at 8 and confirmed at 10, the outcome is noted at 15 or 16, and
// at 17 the result is logged and the task ends itself.
void MemoryCardTask(TaskHandle self) {
  CMemoryCardAccess* a = GetMemoryCardAccess(gKind);
  if (!gStarted) {
    // Done once, before the first Update; gStarted keeps later runs from starting the access
    // again.
    SaveSystemRefresh();
    a->Start(gKind);
    gStarted = true;
  }
  const int state = a->Update();
  if (state == 1) return;
  switch (a->state()) {
    case 8:
      if (gKind == 2) LogSlots();
      a->Select(gSlot);
      // Select changes the state at once, so a state still at 8 means the slot was not taken.
      // Without Cancel, the next runs would go on selecting it.
      if (a->state() == 8) a->Cancel();  // nothing to load there
      break;
    case 10:
      if (gKind == 1 && !SaveGame()) DebugPrintf("memory card: the save image is incomplete\n");
      a->Confirm();
      break;
    case 15:
    case 16: gEndState = a->state(); break;
    case 17: {
      const char* what = gKind == 1 ? "save" : "load";
      if (gEndState == 16) {
        DebugPrintf("memory card: %s slot %d succeeded\n", what, gSlot);
        if (gKind == 1) {
          // As the save menu does when it closes.
          for (int32_t board : {1, 2, 3, 4, -1}) QueueLeaderboardUpdate(board);
        } else {
          if (!AreSaveDLCItemsInstalled()) DebugPrintf("memory card: downloaded items of the save are missing\n");
          LoadGame();
          DebugPrintf("memory card: loaded play time %u frames\n", GetSaveInfo()->playTime);
        }
      } else {
        // An access that reaches 17 without passing 15 or 16 is logged as state 17.
        DebugPrintf("memory card: %s slot %d failed (state %d)\n", what, gSlot, gEndState ? gEndState : 17);
      }
      TaskKill(&self);
      break;
    }
    default: break;
  }
}

// Pauses once the title is up: a pause before would hold the title's
// opening cover.
void PauseTask(TaskHandle) {
  // The title is asked about only while the flag is clear; once paused, each run sets the flag
  // again.
  if (!GetSystemFlag(kFlagPaused) && !TitleIsUp()) return;
  SetSystemFlag(kFlagPaused, 1);
  const uint64_t drawn = game::state::PausePanelsDrawn();
  // Logs only when the count first leaves zero: counts of 0, 0, 3, 4 give one line, at 3.
  if (drawn > 0 && gPanelsLogged == 0) DebugPrintf("pause: panel drawn\n");
  gPanelsLogged = drawn;
}

}  // namespace

bool SetMemoryCardOption(const std::string& option) {
  const size_t colon = option.find(':');
  if (colon == std::string::npos) return false;
  const std::string kind = option.substr(0, colon);
  // For "load:2" the colon is at 4, which gives kind 2 and slot 2. A word other than save or load
  // gives kind 0.
  gKind = kind == "save" ? 1 : kind == "load" ? 2 : 0;
  gSlot = std::atoi(option.c_str() + colon + 1);
  // A slot out of range clears the kind, which both refuses the option and keeps
  // RunMemoryCardOption from creating the task.
  if (gSlot < 0 || gSlot >= game::save::kSaveSlots) gKind = 0;
  return gKind != 0;
}

bool SetRemoteFaultOption(const std::string& step) {
  using namespace platform::steam;
  const struct {
    const char* name;
    uint32_t fault;
  } steps[] = {{"tempfile", kFaultTempFile},       {"flush", kFaultFlush},    {"rename", kFaultRename},
               {"folderflush", kFaultFolderFlush}, {"code", kFaultWriteCode}, {"nohandle", kFaultNoCallHandle}};
  for (const auto& s : steps) {
    if (step == s.name) {
      // Added to the faults already set, so the option can be repeated to make several steps fail.
      SetRemoteStorageFaults(RemoteStorageFaults() | s.fault);
      return true;
    }
  }
  return false;
}

void SetAcceptAgreementOption() { gAccept = true; }
void SetPauseOption() { gPause = true; }

void RunMemoryCardOption() {
  // The acceptance is set and written only when no player settings could be loaded; settings that
  // load are left as they are.
  if (gAccept && !LoadPlayerSettings()) {
    SetAgreementAccepted(true);
    DebugPrintf("title: end-user agreement %s\n", WritePlayerSettings() ? "accepted" : "could not be stored");
  }
  if (gKind && !TaskIsAlive(&gTask)) TaskCreate(&gTask, 1, MemoryCardTask, 120, nullptr, "TaskTestMemoryCard");
  if (gPause && !TaskIsAlive(&gPauseTask)) TaskCreate(&gPauseTask, 1, PauseTask, 120, nullptr, "TaskTestPause");
}
