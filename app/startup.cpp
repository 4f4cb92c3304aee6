#include "app/startup.h"

#include <cstdint>
#include <cstdio>

#include "gfx/model/model_services.h"
#include "app/system_tasks.h"
#include "battle/core/battle_system.h"
#include "battle/present/battle_present.h"
#include "engine/csys.h"
#include "engine/file/file_request.h"
#include "engine/file/file_startup.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/log.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/system_state.h"
#include "engine/task.h"
#include "engine/timer.h"
#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "field/npc/npc_system.h"
#include "field/object/field_objects.h"
#include "game/state/save_storage.h"
#include "game/state/state_services.h"
#include "game/state/steam_context.h"
#include "gfx/device/display_settings.h"
#include "gfx/device/texture_dictionary.h"
#include "gfx/render/render_system.h"
#include "input/input.h"
#include "menu/book/book_data.h"
#include "menu/framework/menu_system.h"
#include "minigame/poker.h"
#include "platform/steam/steam_api.h"
#include "script/drema.h"
#include "sound/game/game_sound.h"
#include "ui/text/text_system.h"

KW::CRenderModelManager::LightSet* gDefaultLightSet = nullptr;

namespace {

void (*gObserver)(const char*) = nullptr;

void Step(const char* name) {
  if (gObserver) gObserver(name);
}

// The scratch area of the thread that runs the start-up.
alignas(16) uint8_t gStartupScratch[16];

constexpr uint32_t kRenderSizes[RenderSystem::kSizeCount] = {0x40000, 0x40000, 0x200000, 0x100000, 0x40000,
                                                              0x80000, 0x80000, 1024,     512};

struct InitStep {
  const char* name;
  void (*run)();
};

bool gPartyModelsLoaded = false;

const InitStep kGameDataInitSteps[] = {
    {"ResetGameSound", ResetGameSound},
    {"InitStringTables", InitStringTables},
    {"DremaInit", DremaInit},
    {"InitAchievementFlags", InitAchievementFlags},
    {"StartCameraTask", StartCameraTask},
    {"FieldMapSystemInit", FieldMapSystemInit},
    {"FieldModeInit", FieldModeInit},
    {"InitCharaDataTables", InitCharaDataTables},
    {"InitMotionSystem", InitMotionSystem},
    {"InitCharaSystem", InitCharaSystem},
    {"FieldGameInit", FieldGameInit},
    {"EffectSystemStart", EffectSystemStart},
    {"EffectSystemInit", EffectSystemInit},
    {"LoadItemData", LoadItemData},
    {"LoadWorldNavi", LoadWorldNavi},
    {"BTL::InitBattleSystem", BTL::InitBattleSystem},
    {"BTL::LoadBtlSystemBgData", BTL::LoadBtlSystemBgData},
    {"BTL::LoadBtl2DResidentData", BTL::LoadBtl2DResidentData},
    {"MenuModeInit2", MenuModeInit2},
    {"InitWindowSystem", InitWindowSystem},
    {"InitSetModelPC", InitSetModelPC},
    {"InitMacroCameras", InitMacroCameras},
    {"InitMapEnvOverrides", InitMapEnvOverrides},
    {"InitStencilOrder", InitStencilOrder},
    {"InitCharaMoves", InitCharaMoves},
    {"StartMoveOnNpcTask", StartMoveOnNpcTask},
    {"InitFootmarkTable", InitFootmarkTable},
    {"StartRingShotReady", StartRingShotReady},
    {"ClearLadders", ClearLadders},
    {"ClearDragObjects", ClearDragObjects},
    {"AiObjectPoolInit", AiObjectPoolInit},
    {"FieldNpcInit", FieldNpcInit},
    {"ChatSystemInit", ChatSystemInit},
    {"SystemTasksInit", SystemTasksInit},
    {"EncounterInit", EncounterInit},
    {"ClearDoors", ClearDoors},
    {"StartActInfoTasks", StartActInfoTasks},
    {"FieldColliderPoolInit", FieldColliderPoolInit},
    {"TreasureInit", TreasureInit},
    {"ShowPauseOverlay", ShowPauseOverlay},
    {"InitAttachmentSystem", InitAttachmentSystem},
    {"InitPartyModelSystem", InitPartyModelSystem},
    {"InitConfigData", InitConfigData},
    {"CreateCookData", CreateCookData},
    {"CreateFameData", CreateFameData},
    {"CreateWorldData", CreateWorldData},
    {"CreateSynopsisData", CreateSynopsisData},
    {"CreateBattleBookData", CreateBattleBookData},
    {"SoundTheaterInit", SoundTheaterInit},
    {"InitFootmarks", InitFootmarks},
    {"StartFadeDrawTasks", StartFadeDrawTasks},
    {"InitScreenCapture", InitScreenCapture},
    {"PokerInit", PokerInit},
    {"InitLeaderboards", InitLeaderboards},
    {"StartNetworkTask", StartNetworkTask},
    {"InitMenuBackground", InitMenuBackground},
    {"StartUnhealthyGadgetTask", StartUnhealthyGadgetTask},
    {"StartEventSkipTasks", StartEventSkipTasks},
    {"InitItemInfo", InitItemInfo},
    {"RegisterSnowBoardSaveBlock", RegisterSnowBoardSaveBlock},
    {"GameDataReset", GameDataReset},
    {"SaveSystemInit", SaveSystemInit},
    {"UpdatePartyModels", [] { UpdatePartyModels(GetPartyModelSystem(), 1); }},
    {"CommitPartyModelChanges", [] { gPartyModelsLoaded = CommitPartyModelChanges(GetPartyModelSystem(), 1); }},
};

const InitStep kShutdownSteps[] = {
    {"TermInput", TermInput},
    {"SaveSystemTerm", SaveSystemTerm},
    {"TermMenuBackground", TermMenuBackground},
    {"StopNetworkTask", StopNetworkTask},
    {"DeleteCookData", DeleteCookData},
    {"DestroyFameData", DestroyFameData},
    {"DestroyWorldData", DestroyWorldData},
    {"DestroySynopsisData", DestroySynopsisData},
    {"DestroyBattleBookData", DestroyBattleBookData},
    {"SoundTheaterTerm", SoundTheaterTerm},
    {"TermPartyModelSystem", TermPartyModelSystem},
    {"TermAttachmentSystem", TermAttachmentSystem},
    {"ReleaseWorldNavi", ReleaseWorldNavi},
    {"TermStringTables", TermStringTables},
    {"TermGameSound", TermGameSound},
    {"FieldScenarioShutdown", FieldScenarioShutdown},
    {"ResetPartyModelSystem", [] { ResetPartyModelSystem(GetPartyModelSystem()); }},
};

// Hooks: the services above the engine that its flags and log reach.
void SuppressPostAntialias(bool value) { SetPostAntialiasSuppressed(value); }
bool BattleActive() { return BTL::IsBattleActive(4, nullptr); }

bool ReadActivePad(LogPadState* out) {
  PadState pad;
  if (!FillPadState(gScriptPadBits[kActiveUserWord], &pad)) return false;
  bool tilted = false;
  for (float s : pad.sticks)
    if (s > 0.5f || s < -0.5f) tilted = true;
  *out = LogPadState{pad.held, pad.pressed, tilted};
  return true;
}

bool SteamLoggedOn() {
  SteamContext* ctx = GetSteamContext();
  SteamContextInit(ctx);
  return ctx->user && ctx->user->BLoggedOn();
}

}  // namespace

void SetStartupObserver(void (*observer)(const char* step)) { gObserver = observer; }

namespace {
// The file code's diagnostic lines (damaged data files among them) go to
// the standard error stream, where a debugger's output window would show
// them on the original platform.
void PrintDebugLine(const char* text) { std::fputs(text, stderr); }
}  // namespace

void InstallServiceHooks() {
  KW::SetDebugPrintSink(PrintDebugLine);
  InstallRenderHooks();
  SetSystemFlagHooks(SystemFlagHooks{SuppressPostAntialias, ResetCameraHistory, BattleActive});
  SetLoginHooks(LoginHooks{ReadActivePad, PollSaveStorage, SteamAPI_Init, SteamLoggedOn, IsSystemBusyFlagSet,
                           SetActiveUser});
  TitleBootSetGameDataInit(GameDataInit);
}

void KW::CSys::Init() {
  Step("MemSystemReset");
  MemSystemReset();
  Step("VX::File::Initialize");
  VX::File::Initialize();
  Step("VX::File::Mount");
  VX::File::Mount("sim:", ".\\Data64\\");
  Step("TimerInit");
  TimerInit();
  Step("InitInput");
  InitInput();
  Step("ScratchSet");
  ScratchSet(gStartupScratch, sizeof gStartupScratch);
  ScratchReset();
  Step("MemSystemInit");
  MemSystemInit();
  Step("InitSaveStorage");
  InitSaveStorage();
}

void SystemInit(plat::HWND window) {
  Step("SteamAPI_Init");
  SteamAPI_Init();
  if (SteamAPI_GetHSteamPipe() != 0) {
    SteamContext* ctx = GetSteamContext();
    SteamContextInit(ctx);
    if (ctx->utils && ctx->utils->IsSteamInBigPictureMode()) {
      DisplaySettings& ds = GetDisplaySettings();
      ds.resX = plat::GetSystemMetrics(plat::SM_CXSCREEN);
      ds.resY = plat::GetSystemMetrics(plat::SM_CYSCREEN);
      ds.windowMode = 1;
    }
  }
  Step("KW::CSys::Init");
  KW::CSys::Init();
  Step("TaskSystemInit");
  TaskSystemInit();
  Step("MountArchives");
  MountArchives();
  Step("RenderSystem::Init");
  RenderSystem::Get().Init(window, 1, kRenderSizes);
  Step("LoginTaskInit");
  LoginTaskInit();
  Step("ResetSaveBlockRegistry");
  ResetSaveBlockRegistry();
  Step("MenuModeInit");
  MenuModeInit();
  Step("InitGameSound");
  InitGameSound();
  Step("LogSystemInit");
  LogSystemInit();
  Step("SystemTexturesInit");
  SystemTexturesInit();
  Step("CommonRenderTarget::Create");
  GetCommonRenderTarget()->Create();
  Step("InitScreenBlur");
  InitScreenBlur();
  Step("CreateLightSet");
  gFrameInterval = 1;
  gDefaultLightSet = KW::CRenderModelManager::Get()->CreateLightSet(0);
  ResetUserTables();
  Step("TitleBootRegister");
  TitleBootRegister();
}

bool GameDataInit() {
  gPartyModelsLoaded = false;
  for (const InitStep& s : kGameDataInitSteps) {
    Step(s.name);
    s.run();
  }
  return gPartyModelsLoaded;
}

void SystemShutdown() {
  for (const InitStep& s : kShutdownSteps) {
    Step(s.name);
    s.run();
  }
}

CSysTexDic& GetSystemTexDic() {
  static CSysTexDic dic;
  return dic;
}

void SystemTexturesInit() {
  uint32_t size = 0;
  void* file = LoadFile("common/texture.dat", &size, true, false);
  if (!file) return;
  FPS4Reader reader;
  reader.Init(file, size, nullptr, 0, nullptr, 0, true);
  const void* header = reader.GetEntryData(0);
  const void* data = reader.GetEntryData(1);
  if (reader.valid && header && data) {
    GetSystemTexDic().NameSources("common/texture.dat (texture header)", "common/texture.dat (texture data)");
    GetSystemTexDic().Build(header, reader.GetEntrySize(0), data, reader.GetEntrySize(1));
  }
  MemFree(file);
}
