// The title task: the player's choice carried out, the quit button and its
// question, the arrow cursor and the consent stage.
#include "menu/scene/title.h"

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/file/load_file.h"
#include "engine/login.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_system.h"
#include "field/event/map_env_override.h"
#include "field/event/movie_event.h"
#include "field/event/screen_fade.h"
#include "field/map/environment_slots.h"
#include "field/map/field_system.h"
#include "field/map/map_change.h"
#include "field/map/scenario.h"
#include "field/map/weather.h"
#include "field/object/field_objects.h"
#include "game/online/content/dlc.h"
#include "game/save/flow/save_flow.h"
#include "game/save/play_data_manager.h"
#include "game/save/save_image.h"
#include "game/state/config_data.h"
#include "game/state/player_settings.h"
#include "input/bindings/action_table.h"
#include "input/input.h"
#include "menu/framework/menu_demo_talk.h"
#include "menu/framework/title_agreement.h"
#include "menu/scene/menu_mode.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/game_commands/game_commands.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_prompts.h"
#include "ui/text/text_slots.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_base.h"
#include "ui/window/window_cursor.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"

namespace menu::scene {
namespace {

namespace mf = menu::framework;
namespace uw = ui::window;

constexpr float kPi = 3.14159265f;
constexpr uint32_t kCaptionText = 10017, kNoRoomText = 10068, kStorageFailedText = 10149, kQuitButtonText = 30657,
                   kQuitQuestionText = 30753;
constexpr int32_t kSceneLoad = 12, kSceneConfiguration = 13;
// While any of these flags is up, Idle returns before it draws the quit button or reads the quit
// input. Flag 3 is one that the menu scenes hold while open.
constexpr int kFlagNotTitleInput[] = {3, 4, 2, 10, 33};

TaskHandle gTask = 0;
int32_t gState = kTitleIdle;
// -1 means that no question is open.
int32_t gWindowId = -1;
bool gQuitAsked = false;
bool gOneTimeDone = false;
int32_t gLogoStep = 0;
uint32_t gNeededBytes = 0;
std::unique_ptr<CWindowCursorArrow> gCursor;
// Starts outside the screen so that the first position read counts as a move.
float gLastMouse[2] = {-1, -1};
// Null selects the live services. Only the pointer is kept, so a table given to SetTitleOps must
// live as long as it is in use.
const TitleOps* gOps = nullptr;
void (*gPostQuit)() = nullptr;
bool gDemoTalk = false, gDemoTalkStarted = false;
bool gNewGameAid = false;
bool gHeldByAid = false;
bool gIdleTold = false;
bool gTitleMapEntered = false;

const TitleOps& Ops() { return gOps ? *gOps : LiveTitleOps(); }
// These three return references into the script environment, so a write here is seen by the
// scripts and a script's write is seen on the next read.
int32_t& Choice() { return script::game_commands::Environment().titleRequest; }
int32_t& TitleInput() { return script::game_commands::Environment().titleValueC; }
int32_t& ConsentRequest() { return script::game_commands::Environment().titleValueD; }

bool MouseActive() { return uw::ActiveDeviceKind() == uw::kDeviceMouse; }
bool MousePosition(float* x, float* y) {
  const uw::WindowInputSource& in = uw::GetWindowInputSource();
  return in.mousePosition && in.mousePosition(x, y);
}

// The arrow cursor: made on first use, moved where the mouse went.
void UpdateTitleCursor() {
  if (!MouseActive()) return;
  if (!gCursor) {
    gCursor = std::make_unique<CWindowCursorArrow>();
    gCursor->Init();
    gCursor->SetFlag(1, true);
  }
  float x = 0, y = 0;
  // Without a position the cursor is not drawn this frame, and the last known position is kept for
  // the next comparison.
  if (!MousePosition(&x, &y)) return;
  const bool moved = x != gLastMouse[0] || y != gLastMouse[1];
  if (moved) gCursor->SetPositionXYZ(x, y, 0);
  gCursor->SetValue(CWindowCursorArrow::kKeyBarShown, moved ? 1.0f : 0.0f);
  gCursor->SetValue(CWindowCursorArrow::kKeyMoving, moved ? 1.0f : 0.0f);
  gLastMouse[0] = x, gLastMouse[1] = y;
  gCursor->Draw(131);
}

void ReleaseCursor() {
  if (gCursor) gCursor->Release();
  gCursor.reset();
}

// A select window of the title (caption 10017 and a message); the answer
// comes as the last select result.
void OpenTitleQuestion(uint32_t message) {
  CWindowManager& manager = GetWindowManager();
  int32_t id = -1;
  // Cleared before the window opens, so an answer to an earlier question cannot be taken for this
  // one; -1 matches neither answer.
  manager.SetLastSelectResult(-1);
  OpenSelectWindow(&id, manager.GetFreeWindowId(0), 0, GetTextById(kCaptionText), GetTextById(message), nullptr);
  gWindowId = id;
}

// The lookup returns null once the window is gone, which is how the waiting states know that the
// result can be read.
bool TitleWindowOpen() { return gWindowId != -1 && GetWindowManager().GetWindowById(gWindowId) != nullptr; }

// The title backdrop cleared: the fade ended, the weather back to its
// default and any movie stopped.
void ResetTitleMovie() {
  Ops().startFadeIn(0);
  Ops().resetBackdrop();
}

uint32_t Kilobytes(uint32_t bytes) { return bytes / 1024; }

void StartDemoTalkOnce() {
  // The started mark is never cleared, so the talk begins at most once per run, even when
  // StartTitle runs again.
  if (!gDemoTalk || gDemoTalkStarted) return;
  gDemoTalkStarted = true;
  mf::StartDemoTalk();
}

// With no choice made, the order is consent request, program aids, then quit input, and a step
// that changes the state or the choice returns at once. With a choice made, all of these are
// skipped: new game, load and choices 2 and 4 go through the storage check, and the others go
// straight to Act.
void Idle() {
  SetSystemFlag(kFlagTitle, 1);
  // Zeroed on each pass, so the test for 0 further down keeps quit input off whatever a script has
  // written.
  if (gHeldByAid) TitleInput() = 0;
  // The one service that may be null in a table given to SetTitleOps; the others are called
  // without a check.
  if (!GetSystemFlag(5) && Choice() == kTitleNoChoice && Ops().keepMapLook) Ops().keepMapLook();
  const int32_t choice = Choice();
  if (choice == kTitleNoChoice) {
    // 1 is an open request. Consent that was already given answers it with 0 right here, without
    // entering the consent stage.
    if (ConsentRequest() == 1) {
      if (IsAgreementAccepted()) {
        ConsentRequest() = 0;
      } else {
        gState = kTitleConsent;
        return;
      }
    }
    // The program aids wait for the consent (and the script's question).
    if (IsAgreementAccepted() && ConsentRequest() != 1) {
      if (!gIdleTold)
        DebugPrintf("title: idle on %s with consent given, flag 19 %s\n", GetCurrentMapName(),
                    GetSystemFlag(kFlagTitle) ? "on" : "off");
      gIdleTold = true;
      StartDemoTalkOnce();
      // Waits for logo step 2, except when the title map could not be entered. The aid is cleared
      // first so that it fires once; the state stays idle, so TitleTask leaves its loop and the
      // choice is taken on its next call.
      if (gNewGameAid && !IsMapChangeRequested() && (gLogoStep == 2 || !gTitleMapEntered)) {
        gNewGameAid = false;
        DebugPrintf("title: New Game chosen by the aid\n");
        Choice() = kTitleNewGame;
        return;
      }
    }
    for (int flag : kFlagNotTitleInput)
      if (GetSystemFlag(flag)) return;
    if (TitleInput() == 0) return;
    UpdateTitleCursor();
    if (IsAgreementAccepted() && gLogoStep == 2) {
      DrawTitleExitButton();
      float x = 0, y = 0;
      // MousePosition must come before the comparisons because it fills x and y. The left and top
      // edges count as inside, the right and bottom edges as outside.
      if (MouseActive() && uw::ActionPressed(CWindowBase::kActionConfirm) && MousePosition(&x, &y) && x >= kQuitLeft &&
          x < kQuitRight && y >= kQuitTop && y < kQuitBottom)
        gState = kTitleQuit;
    }
    // Unlike the click, cancel works before logo step 2 and without consent.
    if (uw::ActionPressed(CWindowBase::kActionCancel)) gState = kTitleQuit;
    return;
  }
  if (choice == kTitleNewGame || choice == 2 || choice == 4) {
    const uint32_t size = Ops().saveSize();
    // Rounds up to whole blocks: one byte over a block needs two blocks, while an exact multiple
    // stays as it is.
    gNeededBytes = (size + kTitleSaveBlock - 1) / kTitleSaveBlock * kTitleSaveBlock;
    Ops().storageRequest(gNeededBytes);
    gState = kTitleStorage;
  } else if (choice == kTitleLoad) {
    // Loading asks for no room, and WaitStorage skips the disk space test for this choice.
    gNeededBytes = 0;
    Ops().storageRequest(0);
    gState = kTitleStorage;
  } else {
    gState = kTitleAct;
  }
}

void Act() {
  switch (Choice()) {
    case kTitleNoChoice: gState = kTitleIdle; break;
    case kTitleNewGame:
    case 4:
      Ops().resetSaveBlocks();
      // A game that cannot start leaves the title idle rather than asking
      // again every frame.
      if (!Ops().startGameFlow(0)) {
        DebugPrintf("title: the new game cannot start\n");
        Choice() = kTitleNoChoice;
        gState = kTitleIdle;
      }
      break;
    case kTitleLoad:
      // Clearing the choice keeps the scene from being opened again. The state stays kTitleAct,
      // and the next Act finds no choice and returns to idle.
      Choice() = kTitleNoChoice;
      Ops().startFadeIn(0);
      Ops().openMenuScene(kSceneLoad);
      break;
    case kTitleConfiguration:
      gState = kTitleIdle;
      Choice() = kTitleNoChoice;
      Ops().startFadeIn(0);
      Ops().openMenuScene(kSceneConfiguration);
      break;
    default: break;  // the title script takes over
  }
}

void WaitStorage() {
  if (!Ops().storageIdle()) return;
  const int32_t choice = Choice();
  // After a failure, load drops back to idle without a message, and a new game with an active user
  // asks whether to go on. Everything else restarts the title.
  if (Ops().storageResult() != 0 || !Ops().hasActiveUser()) {
    if (choice == kTitleLoad) {
      Choice() = kTitleNoChoice;
      gState = kTitleIdle;
    } else if (choice == kTitleNewGame && Ops().hasActiveUser()) {
      // Slot 0 is filled before the question opens so that its text can show the size in
      // kilobytes: 2097152 bytes becomes 2048.
      SetTextSlotUnsigned(0, Kilobytes(gNeededBytes), "%u");
      OpenTitleQuestion(kStorageFailedText);
      ResetTitleMovie();
      gState = kTitleStorageFailed;
    } else {
      StartTitle();
    }
    return;
  }
  // Choice 2 passes storage without a disk space test.
  if ((choice == kTitleNewGame || choice == 4) && !Ops().hasFreeDiskSpace(gNeededBytes)) {
    SetTextSlotUnsigned(0, Kilobytes(gNeededBytes), "%u");
    OpenTitleQuestion(kNoRoomText);
    ResetTitleMovie();
    gState = kTitleNoRoom;
    return;
  }
  gState = kTitleAct;
}

void WaitAnswer() {
  if (TitleWindowOpen()) return;
  gWindowId = -1;
  const int result = GetWindowManager().GetLastSelectResult();
  // Answer 0 carries on with the choice still set, so Act runs it in spite of the warning; answer
  // 1 restarts the title. Any other result leaves the state waiting.
  if (result == 0) {
    if (Choice() == 2)
      Ops().startFadeIn(0);
    else
      Ops().startFadeOut(0, 0xFF000000u);
    gState = kTitleAct;
  } else if (result == 1) {
    StartTitle();
  }
}

void Quit() {
  DrawTitleExitButton();
  // The first pass opens the question, and later passes wait for it to close. The mark is cleared
  // afterwards so that the next quit asks again.
  if (!gQuitAsked) {
    gQuitAsked = true;
    OpenTitleQuestion(kQuitQuestionText);
    return;
  }
  if (TitleWindowOpen()) return;
  gWindowId = -1;
  gQuitAsked = false;
  // Any result but 0 counts as no. Even after a yes the state returns to idle, since quitting is
  // only posted here.
  if (GetWindowManager().GetLastSelectResult() == 0) {
    DebugPrintf("title: quit\n");
    Ops().postQuit();
  }
  gState = kTitleIdle;
}

void Consent() {
  switch (mf::RunConsentStage()) {
    case mf::ConsentOutcome::kRunning: return;
    case mf::ConsentOutcome::kAccepted: ConsentRequest() = 0; break;
    // 2 tells the script about the refusal and, being different from 1, keeps Idle from opening
    // the stage again.
    case mf::ConsentOutcome::kDeclined: ConsentRequest() = 2; break;
  }
  gState = kTitleIdle;
}

void Step() {
  switch (gState) {
    case kTitleIdle: Idle(); break;
    case kTitleAct: Act(); break;
    case kTitleStorage: WaitStorage(); break;
    case kTitleNoRoom:
    case kTitleStorageFailed: WaitAnswer(); break;
    case kTitleNoUser: break;
    case kTitleQuit: Quit(); break;
    case kTitleConsent: Consent(); break;
    // A state without a handler falls back to a fresh title.
    default: StartTitle(); break;
  }
}

uint64_t SetLogoStepCommand(ScriptCall* call) {
  SetLogoStep(script::commands::IntArg(call, 0));
  return 0;
}

// The live services.
bool LiveChangeMap(const char* name, float x, float y, float z, float heading) {
  return ChangeMap(name, x, y, z, heading);
}
void LiveResetSaveBlocks() { ReadSaveImage(nullptr, 0); }
void LiveOpenMenuScene(int32_t id) { OpenMenuScene(id); }
// The byte count is not used here; room is checked separately through hasFreeDiskSpace.
void LiveStorageRequest(uint32_t) { SaveStorageRequest(3); }
bool LiveStorageIdle() { return GetSaveStorageState() == 0; }
int32_t LiveStorageResult() { return GetSaveStorageResult(); }
bool LiveHasActiveUser() {
  int32_t user = -1;
  return GetActiveUserIndex(&user);
}
uint32_t LiveSaveSize() { return GetSaveImageSize(); }
void LiveOneTimeSetup() {
  UpdateDLC(true);
  LoadPlayerSettings();
  mf::LoadEulaTexts();
  mf::LoadPrivacyTexts();
}
void LivePostQuit() {
  if (gPostQuit) gPostQuit();
}
void LiveResetBackdrop() {
  CrossFadeWeather(nullptr, 0);
  PlayMovie(nullptr);
}
void LiveKeepMapLook() {
  if (!IsMacroCameraActive()) SelectFieldCamera();
  // A step is turned off where its slot has an override, so the map's own settings do not replace
  // it.
  ApplyMapEnvironmentSteps(!HasMapEnvOverride(0), !HasMapEnvOverride(1), !HasMapEnvOverride(2), true);
}

}  // namespace

const TitleOps& LiveTitleOps() {
  // Filled by position, so the order here must match the members of TitleOps.
  static const TitleOps ops{LiveChangeMap,       StartGameFlow,   IsGameMainTaskAlive, StopGameMainTask,
                            LiveResetSaveBlocks, StartFadeOut,    StartFadeIn,         LiveOpenMenuScene,
                            LiveStorageRequest,  LiveStorageIdle, LiveStorageResult,   LiveHasActiveUser,
                            HasFreeDiskSpace,    LiveSaveSize,    LiveOneTimeSetup,    SaveSystemRefresh,
                            LivePostQuit,        LiveKeepMapLook, LiveResetBackdrop};
  return ops;
}
void SetTitleOps(const TitleOps* ops) { gOps = ops; }
void SetTitleQuitHook(void (*postQuit)()) { gPostQuit = postQuit; }
void SetTitleDemoTalkAid(bool on) { gDemoTalk = on; }
void SetTitleNewGameAid(bool on) { gNewGameAid = on; }
void SetTitleHeldByAid(bool on) { gHeldByAid = on; }

// Also called from inside the running title task, after a failed storage check, a refused question
// or a return from the game, so it must work whether or not the task is alive.
void StartTitle() {
  for (int flag : {1, 2, 16}) SetSystemFlagForce(flag, 0);
  // Back to the phase before any game: the game flow's start sets 1.
  SetFieldModeValue(0);
  StopBottle(true);
  StopEncounterBarrier(true);
  SelectActiveUser(-1);
  // A main task left alive would make TitleTask end the title at its first check.
  Ops().stopGameMain();
  Choice() = kTitleNoChoice;
  gWindowId = -1;
  gQuitAsked = false;
  gIdleTold = false;
  gState = kTitleIdle;
  mf::ResetConsentStage();
  if (!TaskIsAlive(&gTask)) TaskCreate(&gTask, 1, TitleTask, 128, nullptr, "TaskWorkTitle");
  Ops().resetSaveBlocks();
  Ops().startFadeOut(0, 0xFF000000u);
  gTitleMapEntered = Ops().changeMap("titletitle", 0, 0, -10, kPi);
  // Left set, this flag would make TitleTask restart the title on each call.
  SetSystemFlagForce(kFlagReturnToTitle, 0);
  SetSystemFlag(kFlagTitle, 1);
  CConfigData::Get()->DisableBattleRank(3);
  DebugPrintf("title: started\n");
}

void TitleTask(uint64_t self) {
  if (MouseActive() && gCursor) gCursor->Update();
  if (Ops().isGameMainAlive()) {
    ReleaseCursor();
    TaskKill(&self);
    gTask = 0;
    return;
  }
  // The return waits while save information is busy or flag 2 or 3 is up; the request flag stays
  // set until StartTitle clears it.
  if (GetSystemFlag(kFlagReturnToTitle) && !GetSystemFlag(kFlagSaveInfoBusy) && !GetSystemFlag(2) &&
      !GetSystemFlag(3)) {
    StartTitle();
    return;
  }
  // Put off until the system is no longer busy, then done once; ResetTitleOneTimeSetup allows it
  // again.
  if (!gOneTimeDone && !IsSystemBusyFlagSet()) {
    gOneTimeDone = true;
    Ops().oneTimeSetup();
  }
  Ops().refreshSaves();
  CSysInput::GetInstance().SetUiInputDevice(INT32_MAX);
  // A state change runs the next state in the same call, so idle, storage and act can follow one
  // another without a frame between them. The loop ends when the state holds, when the task is
  // gone, or when the system is busy in a state above 1; the limit of 16 stops states that keep
  // handing over to each other.
  for (int guard = 0; guard < 16; ++guard) {
    const int32_t before = gState;
    Step();
    if (gState == before || (IsSystemBusyFlagSet() && gState > 1) || !TaskIsAlive(&gTask)) break;
  }
}

bool IsTitleTaskAlive() { return TaskIsAlive(&gTask); }
int32_t GetTitleState() { return gState; }
int32_t GetTitleWindowId() { return gWindowId; }
void ResetTitleOneTimeSetup() { gOneTimeDone = false; }

void SetLogoStep(int32_t step) { gLogoStep = step; }
int32_t GetLogoStep() { return gLogoStep; }
void RegisterTitleCommands() { script::RegisterCommand(974, SetLogoStepCommand); }

std::string FormatTitleExitButton(std::string_view pattern, std::string_view moonTag, std::string_view cancelTag) {
  // Counts percent signs to tell the two layouts apart. With one, as in "%s Quit", the cancel tag
  // fills it; with two, as in "%s + %s", the moon tag comes first and the cancel tag second.
  size_t percents = 0;
  for (char c : pattern) percents += c == '%';
  // Further "%s" are copied as they stand: they take themselves.
  std::string text = percents < 2 ? uw::FormatAgreementHelp(pattern, {cancelTag, "%s", "%s", "%s"})
                                  : uw::FormatAgreementHelp(pattern, {moonTag, cancelTag, "%s", "%s"});
  if (text.size() > kQuitTextMax) text.resize(kQuitTextMax);
  return text;
}

void DrawTitleExitButton() {
  const char* pattern = GetTextById(kQuitButtonText);
  // A missing text becomes an empty pattern, because a string_view cannot be built from a null
  // pointer.
  const std::string text = FormatTitleExitButton(pattern ? pattern : "", GetActionGlyphTag(ACTION_MoonSelector),
                                                 GetActionGlyphTag(CWindowBase::kActionCancel));
  CFontString s;
  s.glyphWidth = s.glyphHeight = 24;
  s.colors = {0xFFEEEEEEu, 0xFF406090u, 0xFFEEEEEEu, 0xFF406090u};
  s.outlineMode = 2;
  s.outlineColor = 0x406080u;
  s.SetText(text.c_str());
  // Measured after the glyph size and text are set, so the button can be right-aligned: with a
  // right edge of 1200 and a width of 300 it starts at 900, and longer text grows to the left.
  const float width = s.MeasurePage(0).width;
  s.SetPosition(kQuitTextRight - width, kQuitTextTop, 0);
  s.Draw(1, 16);
}

}  // namespace menu::scene
