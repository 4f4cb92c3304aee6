/*
 * Brings the game up and down by walking tables of named steps, and ties its layers together by
 * filling their hook structs with functions and small adapters. SystemInit runs the system table,
 * one step of which runs a nested table, and then checks the hooks, so InstallServiceHooks has to
 * come first. GameDataInit, handed to the title boot, runs the game-data table and then the start
 * options. A latched quit request is looked at between start-up steps and also answers the
 * engine's cancel points. The running step's name is shared by the observer and the quit messages.
 */
#include "app/startup.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/model/model_services.h"
#include "app/battle_effect_hooks.h"
#include "app/battle_hooks.h"
#include "app/battle_stage_hooks.h"
#include "app/demo_battle.h"
#include "app/confirm_aid.h"
#include "app/input_script.h"
#include "app/run_script_aid.h"
#include "app/skit_aid.h"
#include "app/game_state_hooks.h"
#include "app/world_map_hooks.h"
#include "app/memory_card_option.h"
#include "app/open_scene_option.h"
#include "app/save_image_option.h"
#include "app/script_command_hooks.h"
#include "app/sound_hooks.h"
#include "app/system_tasks.h"
#include "app/unit_camera_world.h"
#include "base/bytes.h"
#include "battle/present/trail/slash_hooks.h"
#include "battle/core/battle_draw.h"
#include "battle/present/camera_task.h"
#include "engine/cancel.h"
#include "battle/core/battle_system.h"
#include "battle/core/stage/stage_task.h"
#include "battle/core/main_exec.h"
#include "battle/core/main_win.h"
#include "battle/core/main_state.h"
#include "app/battle_table_hooks.h"
#include "app/field_encounter_hooks.h"
#include "battle/action/battle_commands.h"
#include "battle/action/table_commands.h"
#include "battle/core/tables/tables.h"
#include "battle/present/battle_present.h"
#include "battle/unit/battle_units.h"
#include "battle/unit/states/hit_down_common.h"
#include "battle/unit/unit_pad.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_voice.h"
#include "engine/file/file_request.h"
#include "engine/file/file_startup.h"
#include "engine/frame.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/log.h"
#include "engine/login.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/timer.h"
#include "engine/user_tables.h"
#include "field/event/event_drawing.h"
#include "field/event/event_system.h"
#include "field/event/blur_commands.h"
#include "field/event/event_waits.h"
#include "field/event/item_info.h"
#include "field/event/movie_event.h"
#include "field/skit/skit_commands.h"
#include "field/skit/skit_player.h"
#include "field/skit/skit_system.h"
#include "field/map/field_waits.h"
#include "field/object/gadget_format.h"
#include "field/object/chara_effect_hooks.h"
#include "field/object/gadget_commands.h"
#include "field/object/object_waits.h"
#include "game/online/game_flags.h"
#include "gfx/model/chara_waits.h"
#include "gfx/render/chara_manager_hooks.h"
#include "menu/framework/menu_waits.h"
#include "menu/model/menu_background.h"
#include "menu/panels/com_info.h"
#include "sound/game/sound_waits.h"
#include "ui/text/text_hooks.h"
#include "field/map/encounter_barrier.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/game_main.h"
#include "field/map/light_area.h"
#include "field/map/light_data.h"
#include "field/map/map_work.h"
#include "field/map/weather.h"
#include "field/map/field_data_view.h"
#include "field/map/field_system.h"
#include "field/map/scenario.h"
#include "field/map/scope.h"
#include "field/event/event_scopes.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/object/scene_objects.h"
#include "field/map/script_context.h"
#include "field/npc/npc_commands.h"
#include "field/npc/npc_message_choice.h"
#include "field/npc/npc_system.h"
#include "field/object/field_data_manager.h"
#include "field/object/field_objects.h"
#include "field/object/rot_trans_matrix.h"
#include "field/object/treasure_boxes.h"
#include "field/object/treasure_commands.h"
#include "field/object/treasure_save.h"
#include "field/object/treasure_sequence.h"
#include "field/object/unhealthy_gadgets.h"
#include "field/object/effect_commands.h"
#include "field/object/map_gadgets.h"
#include "field/object/model_kinds.h"
#include "field/map/gadget_data.h"
#include "field/world/field_mode.h"
#include "field/world/field_vehicles.h"
#include "field/world/world_navi.h"
#include "game/online/boards/leaderboards.h"
#include "game/online/content/dlc.h"
#include "game/save/flow/save_flow.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "game/save/play_data_manager.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/pause_overlay.h"
#include "game/state/pc_status.h"
#include "game/state/state_services.h"
#include "game/state/state_commands.h"
#include "platform/steam/steam_context.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/camera_hooks.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/field_hooks.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/model_description.h"
#include "gfx/render/model_draw_hooks.h"
#include "gfx/render/render_system.h"
#include "gfx/render/system_textures.h"
#include "input/input.h"
#include "menu/book/book_data.h"
#include "menu/book/menu_tables.h"
#include "menu/framework/lib_camera.h"
#include "menu/book/battle/btl_menu.h"
#include "menu/book/battle/btl_enemy_view.h"
#include "menu/book/config/config_screen.h"
#include "menu/book/theater/theater_models.h"
#include "menu/book/theater/theater_screen.h"
#include "menu/book/theater_playlist.h"
#include "menu/book/books/battle_book.h"
#include "menu/book/books/item_book.h"
#include "menu/book/books/monster_book.h"
#include "menu/book/books/records.h"
#include "menu/book/books/synopsis.h"
#include "menu/book/world/world_menu.h"
#include "menu/camp/equipment/equip_screen.h"
#include "menu/camp/items/item_screen.h"
#include "menu/camp/top/top_menu.h"
#include "menu/camp/cooking/cook_screen.h"
#include "menu/camp/shop/grade_shop.h"
#include "menu/camp/shop/shop_screen.h"
#include "menu/camp/strategy/strategy_screens.h"
#include "menu/camp/arts/arts_screen.h"
#include "menu/camp/skill/skill_screen.h"
#include "menu/camp/status/status_screen.h"
#include "menu/system/name_entry.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_system.h"
#include "menu/scene/menu_commands.h"
#include "menu/scene/menu_mode.h"
#include "menu/scene/title_boot.h"
#include "menu/framework/title_agreement.h"
#include "menu/framework/text_commands.h"
#include "menu/scene/title.h"
#include "menu/system/mem_card.h"
#include "app/winmain.h"
#include "platform/window/window.h"
#include "minigame/poker.h"
#include "minigame/poker/mini_game_values.h"
#include "platform/steam/steam_api.h"
#include "platform/win32/shell.h"
#include "platform/win32/thread.h"
#include "script/commands/general_commands.h"
#include "script/drema/drema.h"
#include "script/drema/drema_handles.h"
#include "sound/game/game_sound.h"
#include "ui/text/string_table.h"
#include "ui/text/text_language.h"
#include "ui/text/text_slots.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_commands.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_conditions.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/craft_window.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_attach.h"
#include "gfx/model/chara_ops.h"
#include "gfx/render/features/stencil_order.h"
#include "gfx/render/frame/model_manager.h"
#include "platform/criware/libav_kit.h"
#include "platform/input/script/script_schedule.h"

// Stays 0 until the CreateLightSet step has run, which needs the renderer set up by an earlier
// step.
KW::CRenderModelManager::Handle gDefaultLightSet = 0;

namespace {

// Null means nobody listens; Step tests it on each call, so it can be set or cleared between
// steps.
void (*gObserver)(const char*) = nullptr;
// Covers SystemInit only. A quit during the game-data start-up shows as a false result of
// GameDataInit and leaves this unchanged.
bool gStartupInterrupted = false;
// The start-up step running (null outside the start-up), for the line a
// quit request leaves.
std::atomic<const char*> gRunningStep{nullptr};
// A quit once asked for stays asked, for every thread.
std::atomic<bool> gQuitAsked{false};
// Written by SystemInit before its first step, because QuitAsked compares the calling thread with
// it. Until then the window's close request is not matched to a thread.
std::atomic<uint32_t> gMainThread{0};
// Set by the first cancel point that stops something, so the message appears once even when
// several threads stop.
std::atomic<bool> gQuitTold{false};

// The name is stored before the observer is called, so a quit noticed inside the observer already
// reports the new step. The pointer is kept, not the text: names must outlive the step, as the
// tables' string literals do.
void Step(const char* name) {
  gRunningStep.store(name);
  if (gObserver) gObserver(name);
}

// Whether the game is to quit: asked for before, a quit signal caught (any
// thread) or, on the thread that runs the start-up, a close of the window
// waiting for the message loop.
bool QuitAsked() {
  // Once latched, the answer no longer depends on the signal, the window or the calling thread.
  // This is how a worker learns of a window close that only the start-up thread may look at.
  if (gQuitAsked.load()) return true;
  const bool asked = platform::window::IsQuitSignalCaught() ||
                     (platform::win32::CurrentThreadId() == gMainThread.load() && platform::window::IsQuitRequested());
  if (asked) gQuitAsked.store(true);
  return asked;
}

// The cancel points' source: a quit asked for stops the piece about to start,
// named once.
bool QuitAtCancelPoint(const char* where, long point) {
  // True tells the caller to stop. The point is answered on whichever thread reaches it, so
  // everything used here is atomic or read through QuitAsked.
  if (!QuitAsked()) return false;
  // The exchange returns the old value, so of two threads arriving together exactly one sees false
  // and prints.
  if (!gQuitTold.exchange(true)) {
    // The name is null outside a step run, for example after the start-up has finished, and the
    // message then says "the game".
    const char* step = gRunningStep.load();
    DebugPrintf("quit requested: %s stops at %s (cancel point %ld)\n", step ? step : "the game", where, point);
  }
  return true;
}

// The one line per notable event, on standard error.
void PrintToStandardError(const char* text) {
  // A newline is added only when the text lacks one, so "a" and "a\n" both end in a single line
  // break. The length test keeps an empty text from reading the byte before its start.
  size_t n = std::strlen(text);
  std::fprintf(stderr, "zandu: %s%s", text, (n > 0 && text[n - 1] == '\n') ? "" : "\n");
}

// The scratch area of the thread that runs the start-up.
alignas(16) uint8_t gStartupScratch[16];

// Handed to RenderSystem::Init by the system table. The position of a size is its meaning to the
// renderer; an entry left out at the end would silently become 0, while one too many does not
// compile.
constexpr uint32_t kRenderSizes[RenderSystem::kSizeCount] = {0x40000, 0x40000, 0x200000, 0x100000, 0x40000,
                                                             0x80000, 0x80000, 1024,     512};

// Holds the result of the last commit, which GameDataInit returns to its caller.
bool gPartyModelsLoaded = false;
int gPartyPacks = 0;

// Last step of the game-data start-up: commits the party models and counts the members whose
// current pack is registered. The counter restarts at 0, so a repeated start-up does not add to
// the old count. Member numbers run from 1 to kPartyMemberCount inclusive; a member without a
// model set adds nothing, so four sets with three registered packs give 3.
void CommitPartyModels() {
  gPartyModelsLoaded = CommitPartyModelChanges(GetPartyModelSystem(), 1);
  gPartyPacks = 0;
  for (int32_t m = 1; m <= kPartyMemberCount; ++m)
    if (const CPCModelSet* set = GetPartyModelSystem()->model.Set(m))
      gPartyPacks += set->current()->pack().state() == CharaPack::kRegistered ? 1 : 0;
}

// Runs top to bottom, so a step may rely on those above it and moving one changes what it finds.
// The party model update and commit stand last, after the party model system, the game data reset
// and the save system. A step's name is also what the observer sees and what the shutdown table
// refers to, so renaming one means changing both tables.
const StartupStep kGameDataInitSteps[] = {
    {"ResetGameSound", ResetGameSound},
    {"InitStringTables", InitStringTables},
    {"DremaInit", DremaInit},
    {"InitAchievementFlags", InitAchievementFlags},
    {"StartCameraTask", StartCameraTask},
    {"FieldMapSystemInit", FieldMapSystemInit},
    {"FieldModeInit", field::world::FieldModeInit},
    {"InitCharaDataTables", InitCharaDataTables},
    {"InitMotionSystem", InitMotionSystem},
    {"InitCharaSystem", InitCharaSystem},
    {"FieldGameInit", FieldGameInit},
    {"EffectSystemStart", EffectSystemStart},
    {"EffectSystemInit", EffectSystemInit},
    {"LoadItemData", LoadItemData},
    {"LoadWorldNavi", field::world::LoadWorldNavi},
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
    {"StartTreasureViewTask", StartTreasureViewTask},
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
    {"CommitPartyModelChanges", CommitPartyModels},
};

// The third text of an entry is the name of the start-up step it undoes, taken from any of the
// three start-up tables: InitInput is in the nested one, InitGameSound in the system one,
// InitConfigData's neighbours in the game-data one. The order is its own and not the start-up's
// reversed; input, for instance, ends first. SystemShutdown reads only the name and the function.
const ShutdownStep kShutdownSteps[] = {
    {"TermInput", TermInput, "InitInput"},
    {"SaveSystemTerm", SaveSystemTerm, "SaveSystemInit"},
    {"TermMenuBackground", TermMenuBackground, "InitMenuBackground"},
    {"StopNetworkTask", StopNetworkTask, "StartNetworkTask"},
    {"DeleteCookData", DeleteCookData, "CreateCookData"},
    {"DestroyFameData", DestroyFameData, "CreateFameData"},
    {"DestroyWorldData", DestroyWorldData, "CreateWorldData"},
    {"DestroySynopsisData", DestroySynopsisData, "CreateSynopsisData"},
    {"DestroyBattleBookData", DestroyBattleBookData, "CreateBattleBookData"},
    {"SoundTheaterTerm", SoundTheaterTerm, "SoundTheaterInit"},
    {"TermPartyModelSystem", TermPartyModelSystem, "InitPartyModelSystem"},
    {"TermAttachmentSystem", TermAttachmentSystem, "InitAttachmentSystem"},
    {"ReleaseWorldNavi", field::world::ReleaseWorldNavi, "LoadWorldNavi"},
    {"TermStringTables", TermStringTables, "InitStringTables"},
    {"MenuModeTerm2", MenuModeTerm2, "MenuModeInit2"},
    {"MenuModeTerm", MenuModeTerm, "MenuModeInit"},
    {"TermGameSound", TermGameSound, "InitGameSound"},
    {"FieldScenarioShutdown", FieldScenarioShutdown, "FieldGameInit"},
    {"ResetPartyModelSystem", [] { ResetPartyModelSystem(GetPartyModelSystem()); }, "UpdatePartyModels"},
};

// Hooks: the services above the engine that its flags and log reach.
void SuppressPostAntialias(bool value) { SetPostAntialiasSuppressed(value); }
bool BattleActive() { return BTL::IsBattleActive(4, nullptr); }

bool ReadActivePad(LogPadState* out) {
  PadState pad{};
  // When no pad state can be filled for the active user the result is false and the caller's
  // struct is not written.
  if (!FillPadState(gScriptPadBits[kActiveUserWord], &pad)) return false;
  bool tilted = false;
  // One of the eight axis codes above one half is enough. The test is strict and one-sided: 0.5
  // does not count and neither does -0.9.
  for (int code = 0; code < 8; ++code)
    if (GetPadAxisValue(pad, code) > 0.5f) tilted = true;
  *out = LogPadState{pad.held, pad.pressed, tilted};
  return true;
}

bool SteamLoggedOn() {
  SteamContext* ctx = GetSteamContext();
  // The context is set up on each call, because Steam may have become available since the last
  // one. Without a user interface the answer is false and BLoggedOn is not called.
  SteamContextInit(ctx);
  return ctx->user && ctx->user->BLoggedOn();
}

}  // namespace

// The observer is called on the thread that runs the step, just before it, for start-up and
// shutdown steps alike. Null switches it off.
void SetStartupObserver(void (*observer)(const char* step)) { gObserver = observer; }

namespace {

// The owners of what DREMA scripts wait on, by wait kind (21, the engine's,
// is the runtime's own).
void InstallDremaWaits() {
  using script::drema::SetWaitPoll;
  // The lines and loops below together give kinds 1 to 35 a poll, 21 excepted. The number is the
  // link between a script's wait and its owner, so a poll set under another number makes scripts
  // wait on the wrong thing.
  SetWaitPoll(1, ScenarioWaitFrames);
  SetWaitPoll(2, WaitSceneObjectLive);
  SetWaitPoll(3, WaitObjectScriptRunning);
  // Kind 4 ignores both wait arguments and asks the same battle query as the system flag hook.
  SetWaitPoll(4, [](uint64_t*, uint64_t*) { return BTL::IsBattleActive(4, nullptr); });
  // Five window waits share one poll function, as do the four scenario counter waits 22 to 25
  // further down.
  for (int kind : {5, 13, 16, 31, 32}) SetWaitPoll(kind, WindowWaitPredicate);
  SetWaitPoll(6, WaitPersonMoving);
  SetWaitPoll(7, WaitPartyPacksLoading);
  SetWaitPoll(8, WaitCameraMove);
  SetWaitPoll(9, WaitCharaTurning);
  SetWaitPoll(10, WaitEffectGroupLive);
  SetWaitPoll(11, WaitFade);
  SetWaitPoll(12, WaitMapChange);
  SetWaitPoll(14, WaitMapPartByName);
  SetWaitPoll(15, WaitCharaMotion);
  SetWaitPoll(17, WaitChatPlayer);
  SetWaitPoll(18, WaitFieldTimerFrame);
  SetWaitPoll(19, WaitFieldTimer);
  SetWaitPoll(20, WaitMovie);
  for (int kind = 22; kind <= 25; ++kind) SetWaitPoll(kind, WaitScenarioCounter);
  SetWaitPoll(26, WaitSystemFlag3);
  SetWaitPoll(27, IsSeLabelPlaying);
  SetWaitPoll(28, AreSeBankHoldersLoading);
  SetWaitPoll(29, WaitFieldDataLoading);
  SetWaitPoll(30, WaitSetModelPC);
  SetWaitPoll(33, WaitEncounterFlow);
  SetWaitPoll(34, WaitEventTask);
  SetWaitPoll(35, WaitCharaMotionState);
  script::drema::SetLiveEffectCountHook(LiveEffectObjectCount);
  script::drema::SetSituationHook(SetAchievementFlag);
  script::drema::RegisterDremaCommands();
  game::state::RegisterStateCommands();
  ui::window::RegisterWindowCommands();
  menu::framework::RegisterTextCommands();
  menu::scene::RegisterTitleCommands();
  menu::scene::RegisterMenuCommands();
  RegisterShopMenuCommands();
  RegisterMovieCommand();
  RegisterGadgetFormatCommands();
  RegisterGadgetScriptCommands();
  RegisterEffectScriptCommands();
  RegisterFadeCommands();
  RegisterPokerCommands();
  RegisterScreenBlurCommands();
  RegisterScreenCaptureCommands();
  RegisterMapEnvOverrideCommands();
  RegisterPartyModelCommands();
  RegisterPersonScriptCommands();
  RegisterShopCommands();
  RegisterSnowBoardCommands();
  RegisterSiteNameCommands();
  RegisterActInfoCommands();
  RegisterTalkTargetCommands();
  RegisterSavePointCommands();
  RegisterDoorCommands();
  RegisterCharaMoveCommands();
  RegisterLadderCommands();
  RegisterDragBlockCommands();
  RegisterFootmarkCommands();
  RegisterRingShotCommands();
  RegisterItemInfoCommands();
  RegisterMacroCameraCommands();
  SetMacroBattleCameraName(BTL::GetBtlCameraName);
  ShopLabelHooks label;
  label.hasWindows = [] { return GetWindowManager().HasWindows(); };
  label.labelOption = [] { return CConfigData::Get()->IsShopLabelFlag(); };
  label.eventRunning = IsEventRunning;
  // Takes the struct by address to add its own members to the three set above, so it has to run
  // before the struct is handed on.
  AddShopLabelDrawing(&label);
  SetShopLabelHooks(label);
  SetSiteNameHooks(SiteNameDrawing());
  RegisterChatCommands();
  BTL::RegisterBattleTableCommands();
  BTL::RegisterBattleCommands();
  RegisterNpcScriptCommands();
  RegisterTreasureCommands();
}

// The character system's calls into events, maps, sound, battle data and
// NPCs.
namespace {

// The field events' scopes are the field map's: their callbacks take the
// event's code, so each scope's callback is kept here and called with it.
std::unordered_map<field_event::ScopeHandle, field_event::ScopeEventCallback> gEventScopeCallbacks;

// The one callback the field map knows for all event scopes. It looks the scope up and passes on
// only the event's code, which is what the event side's callbacks take. A scope without an entry,
// or a null event, answers true without calling anything.
bool EventScopeCallback(ScopeHandle scope, ScopeEvent* event) {
  const auto it = gEventScopeCallbacks.find(scope);
  if (it == gEventScopeCallbacks.end() || event == nullptr) return true;
  return it->second(scope, event->code);
}

// Fills the event side's scope operations with the field map's functions. Where the signatures
// agree the function is used as it is; the lambdas adapt types or keep gEventScopeCallbacks in
// step with the scopes.
void InstallEventScopeOps() {
  field_event::ScopeOps ops;
  ops.create = [](field_event::ScopeHandle* out, int32_t kind) { return ScopeCreate(out, kind); };
  ops.release = [](field_event::ScopeHandle* scope) {
    // The entry is erased first, while *scope still holds the handle that is its key: ScopeRelease
    // gets the pointer and may change the value. An entry left behind could be found again by a
    // later scope with the same handle.
    if (scope) gEventScopeCallbacks.erase(*scope);
    ScopeRelease(scope);
  };
  ops.setFlag = ScopeSetFlag;
  ops.setCircle = ScopeSetCircle;
  ops.setHeight = ScopeSetHeight;
  ops.setLookAtArc = ScopeSetLookAtArc;
  ops.setKind = ScopeSetKind;
  ops.setActInfo = ScopeSetActInfo;
  ops.setCallback = [](field_event::ScopeHandle scope, field_event::ScopeEventCallback callback) {
    // A null callback removes the entry and detaches the scope as well, so the map never stores a
    // null that EventScopeCallback would then call.
    if (callback == nullptr) {
      gEventScopeCallbacks.erase(scope);
      ScopeSetCallback(scope, nullptr);
      return;
    }
    // Stored before the scope is given the shared callback, so that its first event already finds
    // an entry. Setting a second callback replaces the first.
    gEventScopeCallbacks[scope] = callback;
    ScopeSetCallback(scope, EventScopeCallback);
  };
  ops.setPolygon = ScopeSetPolygon;
  ops.setActive = [](field_event::ScopeHandle scope, bool active) { ScopeSetActive(scope, active ? 1 : 0); };
  field_event::SetScopeOps(ops);
}

}  // namespace

// The field flow's calls into field events, objects and the title.
void InstallFieldFlowHooks() {
  FieldFlowHooks flow;
  flow.isFading = [](int* phase) {
    // The hook and IsFading use different pointer types, hence the local. It also lets the caller
    // pass null when only the yes or no matters.
    int32_t p = 0;
    const bool fading = IsFading(&p);
    if (phase) *phase = p;
    return fading;
  };
  flow.getFadeAlpha = GetFadeAlpha;
  flow.setFadeOnTop = SetFadeOnTop;
  flow.setEventSkippable = SetEventSkippable;
  flow.setGamePhase = SetFieldModeValue;
  // The map's name is read when the hook runs, so the data loaded belongs to the map current at
  // that moment and not to the one at installation.
  flow.loadMapAiData = [] { LoadMapAiData(GetCurrentMapName()); };
  flow.releaseMapAiData = ReleaseMapAiData;
  flow.isNpcPackLoading = IsNpcPackLoading;
  // Party models: a member's refresh re-applies its registered characters.
  flow.applyPcModelToRegistered = ApplyPcModelToRegistered;
  // The player character shows the party leader's field model (at once when
  // it is made, a frame later when the leader changes) and leaves footprints.
  flow.applyLeaderModel = [](uint64_t chara, int32_t delay) {
    // RequestSetModelPC wants the handle's address, so the by-value argument is copied into a
    // CharaHandle first. The leader is looked up at each call, and the delay is passed through
    // unchanged.
    const CharaHandle h = chara;
    RequestSetModelPC(&h, GetGameData().GetPartyTop(), 0, delay);
  };
  flow.addFootmarkChara = [](uint64_t chara) { AddFootmarkChara(chara); };
  // Of the old map's event teardown: the party-model registry, the detach
  // work, the shop label, the site name, the map environment overrides and
  // the item-information window end.
  flow.tearDownMapEvents = [](bool) {
    // The hook's bool argument is not used, so the same teardown happens for either value. A new
    // map-bound system needs its release added to this list, or its objects outlive the map they
    // refer to.
    ActInfoHide(-1);
    ClearPcModelRegistry();
    ClearDetachWork();
    GetShopNameInfo()->Hide();
    HideSiteName();
    ResetMapEnvOverrides();
    EndScreenCapture();
    // Released and at once set up again, so that the next map can register its talk targets
    // without a separate start call.
    ReleaseTalkTargets();
    InitTalkTargets();
    ReleaseSavePoints();
    ReleaseDoors();
    ReleaseLadders();
    ReleaseDragObjects();
    ReleaseFieldEffects();
    StopSorcererRingShot(false);
    ResetCharaMoves();
    ClearMoveOnNpc();
    ReleaseAllTreasure();
    ReleaseUnhealthyGadgets();
    RestoreFieldCameraAfterMacro();
    CloseItemInfo();  // the item window does not outlive its map
  };
  flow.stopReleasingModelEffects = StopEffectsOfReleasingModels;
  flow.startDoorTask = StartDoorTask;
  flow.updateFlaggedSceneObjects = UpdateFlaggedSceneObjects;
  flow.isDoorActive = IsDoorActive;
  // The title: entered after the boot and at every return to it; its quit
  // closes the main window (an orderly shutdown).
  flow.startTitle = menu::scene::StartTitle;
  // Posting the message leaves the closing to the window's message loop instead of tearing things
  // down in the middle of the title's own update. The window handle is read when the player quits.
  menu::scene::SetTitleQuitHook([] { platform::window::PostMessageA(gMainWindow, platform::window::WM_CLOSE, 0, 0); });
  SetFieldFlowHooks(flow);
  // Scopes show their prompts in the action-icon display and the shop label.
  ScopeHooks scope;
  scope.actInfoShow = ActInfoShow;
  scope.actInfoHide = ActInfoHide;
  scope.getTopActInfo = GetTopActInfo;
  scope.showShopName = [](float x, float y, int32_t text) { GetShopNameInfo()->Show(x, y, uint32_t(text)); };
  scope.hideShopName = [] { GetShopNameInfo()->Hide(); };
  SetScopeHooks(scope);
  InstallEventScopeOps();
  // A trapped treasure box starts its battle with its encounter group on its
  // stage; the battle's end hands the result back to the box. Coins go to
  // the mini-game counter 0.
  TreasureSequenceHooks treasure;
  treasure.isBattleRunning = [] { return BTL::IsBattleActive(); };
  treasure.startTrapBattle = [](int32_t group, int32_t stage, const Vec3* at) {
    // The parameter block is shared by all battles, so it is cleared first; otherwise words of an
    // earlier battle would be taken for this one. The settings must follow the clearing and come
    // before StartBattle.
    std::memset(BTL::BattleParam(), 0, BTL::kBattleParamSize);
    BTL::SetParamWord(BTL::bp::kGroup0, uint32_t(group));
    BTL::SetParamWord(BTL::bp::kStage, uint32_t(stage));
    BTL::SetParamWord(BTL::bp::kEncounterCount, 1);
    Vec3 screen{0, 0, 0};
    // Without a position the point stays at 0, 0. Otherwise the box's place is projected to the
    // screen, and only x and y are used.
    if (at != nullptr) BTL::WorldToScreen(&screen, at);
    const float point[2] = {screen.x, screen.y};
    // Both floats go in with one copy, so the point takes eight consecutive bytes starting at
    // kPoint0.
    std::memcpy(BTL::BattleParam() + BTL::bp::kPoint0, point, sizeof point);
    // Registered before the battle starts so its end cannot be missed.
    BTL::SetAfterBattleCallback([] {
      // The callback unregisters itself before it reports, so a later battle does not hand its
      // result to this box, and a callback set while the box handles the result is not wiped out
      // afterwards.
      BTL::SetAfterBattleCallback(nullptr);
      // The result is read from the parameter block, which the next trap battle clears, so it has
      // to be fetched here and not later.
      TreasureTrapAfterBattle(int32_t(BTL::GetParamWord(BTL::bp::kResult)));
    });
    BTL::StartBattle();
  };
  treasure.addCoins = [](int32_t count) { AddMiniGameValue(0, count); };
  // The item-information window beside the list of what a box gave.
  treasure.openItemInfo = [](const int32_t* ids, int32_t n, int32_t mode) { OpenItemInfo(ids, n, uint32_t(mode)); };
  treasure.closeItemInfo = [] { CloseItemInfo(); };
  SetTreasureSequenceHooks(treasure);
  // The NPC talk tests its messages' game-progress flags in the scenario's
  // flag bits (leader and title are the game data's own).
  NpcTalkQueries talk;
  talk.testGameFlagBit = MenuIF::TestEventBit;
  SetNpcTalkQueries(talk);
  // The barrier and bottle effect follows the player, fading and shrinking
  // by its factor.
  EncounterEffectHooks effect;
  effect.create = [](const char* name) -> uint64_t {
    // The arguments are initialised before use. Handle 0 tells the caller that no effect was made,
    // whatever the failed call left in the variable.
    EffectArg arg;
    InitEffectParams(&arg);
    uint64_t handle = 0;
    return CreateEffectFromCharaPackMember(&handle, name, &arg) ? handle : 0;
  };
  effect.release = [](uint64_t handle) {
    // The releasing flag is set only while the record still exists, and before the release call.
    // That call gets the address of the local copy, so the caller's own handle is not reset and
    // must be dropped by the caller.
    if (EffectObjectRecord* r = EffectObjectGet(handle)) r->arg.flags |= kEffectFlagReleasing;
    EffectObjectRelease(&handle, false);
  };
  effect.isAlive = EffectObjectIsActive;
  effect.place = [](uint64_t handle, const Vec3& at, float factor) {
    EffectObjectRecord* r = EffectObjectGet(handle);
    // An effect that has ended in the meantime is skipped, so the caller may go on placing a
    // handle it still holds.
    if (r == nullptr) return;
    r->arg.flags |= 0x20000;  // scaled by the scale factor
    // One factor drives both looks: 0.5 sets the fourth colour value and the scale factor to 0.5
    // each. Because of the flag above, the scale factor takes effect.
    r->arg.colour[3] = factor;
    r->arg.userFactor = factor;
    // Only the translation row of the matrix is replaced; rotation and the rest stay as they were.
    r->arg.matrix.m[3][0] = at.x, r->arg.matrix.m[3][1] = at.y, r->arg.matrix.m[3][2] = at.z;
  };
  SetEncounterEffectHooks(effect);
  GameMainHooks main;
  main.isMacroCameraActive = IsMacroCameraActive;
  main.isLadderCameraActive = IsLadderCameraActive;
  // The lambda leaves out the optional phase argument, since a default argument does not travel
  // with a plain function pointer.
  main.isFading = [] { return IsFading(); };
  main.getFadeAlpha = GetFadeAlpha;
  main.startFadeOut = StartFadeOut;
  main.playSystemSe = MenuIF::PlaySystemSe;
  main.saveSystemRefresh = SaveSystemRefresh;
  main.hasMapEnvOverride = HasMapEnvOverride;
  main.retainSecondLight = IsDirectionalLightOverridden;
  main.isMenuSceneOpen = IsMenuSceneOpen;
  main.checkPadDisconnect = TaskPadDisconnectPrompt;
  main.isScreenCaptureActive = IsScreenCaptureActive;
  main.startAppealMotion = [](uint64_t chara) { StartAppealMotion(chara); };
  main.stopAppealMotion = StopAppealMotion;
  main.openMenuScene = [](int32_t scene) { OpenMenuScene(scene); };
  main.tickPlayStatistics = [] { GetGameData().FrameTick(); };
  // Game over ends the encounter barrier and the bottle with their
  // effects; a keyboard's pause key skips while a window waits (state 5),
  // and does nothing while an effect of group 0x8000 lives; in battle the
  // environment is the stage's map once the stage is ready.
  main.stopEncounterBarrier = [] { StopEncounterBarrier(true); };
  main.stopBottle = [] { StopBottle(true); };
  main.windowInStateFive = [] { return GetWindowManager().CountWindowsInState() > 0; };
  main.pauseEffectAlive = [] {
    // Starting the iterator is enough: if it is not at its end, at least one effect of the group
    // exists, and there is no need to walk the others.
    EffectIterator it;
    EffectIteratorBegin(&it, 0x8000);
    return !EffectIteratorAtEnd(&it);
  };
  // The stage is asked for its map only once it is ready; before that the answer is 0, meaning no
  // battle map.
  main.battleStageMap = [] { return BTL::IsBtlStageReady() ? BTL::GetBtlStageMap() : uint64_t(0); };
  // The synopses the story has reached are marked seen.
  main.updateSynopsis = CSynopsisData::UpdateFromProgress;
  SetGameMainHooks(main);
}

// Gives the character system its view of cameras, maps, light, motion conditions and party
// members. The adapters read gCurrentFieldCamera and the system flags at each call, so they follow
// a change of camera or mode without being installed again.
void InstallCharaHooks() {
  CharaServiceHooks h;
  h.fieldCameraEye = [](Vec3* eye) {
    CameraView v;
    // If the current camera has no view block the hook reports false and leaves the eye position
    // alone, so the caller must test the result before using it.
    if (!CameraGetViewBlock(gCurrentFieldCamera, &v)) return false;
    *eye = Vec3{v.eye[0], v.eye[1], v.eye[2]};
    return true;
  };
  h.cameraIsPointAhead = [](const Vec3& point, float margin) {
    return CameraIsPointAhead(gCurrentFieldCamera, point, margin);
  };
  h.isFading = IsFading;
  h.getFadeAlpha = GetFadeAlpha;
  h.isMacroCameraActive = IsMacroCameraActive;
  h.mapIsActive = MapIsActive;
  // In a battle the characters stand on the stage's ground.
  h.findMapAtPosition = [](const Vec3& p) {
    return GetSystemFlag(kFlagBattle) ? BattleStageMapAt(p) : FindMapAtPosition(p.x, p.y, p.z);
  };
  h.queryGroundHit = [](MapHandle map, const Vec3& p, float step, float* height) {
    return QueryMapGroundHit(map, p.x, p.y, p.z, step, height);
  };
  h.setGroundQueryFailed = SetGroundQueryFailed;
  h.playerVehicleSpeed = field::world::GetPlayerVehicleSpeed;
  h.riddenVehicle = field::world::GetRiddenVehicle;
  h.isFieldCharaPackLoading = IsFieldCharaPackLoading;
  h.mapShapeWorld = MapGetEnvironment;
  // A map counts as owning ground when it has a ground world, so the pointer is only tested and
  // never handed out.
  h.mapOwnsGround = [](MapHandle map) { return MapGetGroundWorld(map) != nullptr; };
  h.findMapByGround = FindMapByGround;
  h.worldHalfSize = [](float* w, float* d) {
    const auto header = GetFieldDataView().GetHeader();
    // Answers only on the world map and with a field data header present; otherwise neither size
    // is written. A world 1000 wide and 600 deep gives 500 and 300, the distances from its middle
    // to its edges.
    if (!GetSystemFlag(kFlagWorldMap) || !header) return false;
    *w = header->worldWidth / 2;
    *d = header->worldDepth / 2;
    return true;
  };
  h.shiftWorld = ShiftCameraMyselfPoint;
  // Map lighting: the environment map stands for the map under the player;
  // a map's current light block opens with its main light colour (0-255),
  // two values and the range.
  h.playerMap = [] { return MapHandle(GetMapHandle(0)); };
  h.mapHasLightData = [](MapHandle map) {
    const LightDataView* v = MapGetLightView(map);
    // A map can have a light view with nothing bound to it, so both tests are needed before it
    // counts as having light data.
    return v != nullptr && v->IsBound();
  };
  h.mapLightRecord = [](MapHandle map, CharaLightRecord* out) {
    LightDataView* v = MapGetLightView(map);
    // A map without a view and a view without a current block both end as null here, so a single
    // test below covers them.
    const uint8_t* current = v ? v->GetCurrent() : nullptr;
    if (current == nullptr) return false;
    float f[6];
    // Six little-endian floats lie back to back; the last, k = 5, is read from byte 20, so the
    // block has to hold at least 24 bytes. Loading them through the helper avoids any demand on
    // alignment or byte order.
    for (size_t k = 0; k < 6; ++k) f[k] = base::LoadF32LE(current + 4 * k);
    *out = CharaLightRecord{f[0], f[1], f[2], f[3], f[4], f[5]};
    return true;
  };
  // The light area under a character: the map's light-area mesh keys its
  // light entries.
  h.mapLightArea = FindMapLightArea;
  h.findSlashSet = [](const char* name) -> const void* { return BTL::CKz5BtlFileSL::FindSet(name); };
  // The slot number is the condition number. Slots 7 and 8 pass their own number on, while the
  // next two groups of four pass 0 to 3: slot 11 calls the player event test with 2, and slot 15
  // the NPC test with 2. Swapping an index would make a motion react to the wrong condition.
  h.condition[7] = [](CharaHandle c, float p) { return WindowMouthCondition7(7, c, p); };
  h.condition[8] = [](CharaHandle c, float p) { return WindowMouthCondition8(8, c, p); };
  h.condition[9] = [](CharaHandle c, float p) { return MotionCondPlayerEvent(0, c, p); };
  h.condition[10] = [](CharaHandle c, float p) { return MotionCondPlayerEvent(1, c, p); };
  h.condition[11] = [](CharaHandle c, float p) { return MotionCondPlayerEvent(2, c, p); };
  h.condition[12] = [](CharaHandle c, float p) { return MotionCondPlayerEvent(3, c, p); };
  h.condition[13] = [](CharaHandle c, float p) { return MotionCondNpc(0, c, p); };
  h.condition[14] = [](CharaHandle c, float p) { return MotionCondNpc(1, c, p); };
  h.condition[15] = [](CharaHandle c, float p) { return MotionCondNpc(2, c, p); };
  h.condition[16] = [](CharaHandle c, float p) { return MotionCondNpc(3, c, p); };
  h.condition[20] = MotionCondAppeal;
  // A script value is checked for being a handle before it is resolved; a plain number gives 0
  // instead of being treated as a target.
  h.scriptHandleTarget = [](uint32_t v) -> uint64_t { return DremaIsHandle(v) ? DremaGetHandlePtr(v) : 0; };
  SetCharaServiceHooks(h);
  // The characters' gadgets and costume parts are effect objects.
  SetCharaEffectHooks(MakeCharaEffectHooks());
  // A shown map's gadget placements are effect objects.
  SetMapGadgetHooks(MapGadgetHooks{SpawnGadgetsOfMap, ReleaseGadgetsOfMap});
  BTL::InstallSlashTrailHooks();
  // The party models read the members' model names and costume keys.
  CharaPartyHooks party;
  party.getStatus = [](int32_t member, PartyMemberStatus* out) {
    const CPCStatus* s = GetPCStatus(member);
    // A member without a status gives false and leaves the struct as it was.
    if (!s) return false;
    // The name is copied only when it fits together with its closing zero: a 32-byte field takes
    // at most 31 characters. A longer one is not cut short, since a shortened name would name
    // another model; the remaining fields are filled all the same.
    if (s->GetModelName().size() < sizeof out->modelName)
      std::snprintf(out->modelName, sizeof out->modelName, "%s", s->GetModelName().c_str());
    // Index 0 supplies the weapon's attachment and index 1 the other equipment's, from which the
    // equip1 id also comes.
    out->equip1 = s->GetEquip(1);
    out->weaponAttachId = s->GetEquipAttachId(0);
    out->equipAttachId = s->GetEquipAttachId(1);
    out->equipValue0 = s->GetEquipValue0();
    out->equipValue1 = s->GetEquipValue1();
    return true;
  };
  SetCharaPartyHooks(party);
}

}  // namespace

namespace {
// The stencil order's objects: characters, and scene objects; keys and stencil values go to their render
// models.
void InstallStencilOrderHooks() {
  // The hooks get a bare 64-bit handle with a kind beside it, and the kind alone tells how to read
  // the handle: 0 is a character, 1 a scene object. Passing the wrong kind would look the number
  // up in the wrong pool.
  gfx::render::features::StencilOrderHooks h;
  h.isValid = [](uint64_t handle, int32_t kind) {
    // Kinds other than 0 and 1 are never valid.
    return kind == 0 ? IsCharaValid(&handle) : kind == 1 && SceneObjectIsActive(handle);
  };
  h.worldMatrix = [](uint64_t handle, int32_t kind, Matrix4* out) {
    // A scene object carries its matrix inside its transform record, which may be absent, whereas
    // a character has one of its own. Both ways end in one pointer, and when it is null the output
    // is left alone and the result is false.
    const EffectArg* arg = kind == 1 ? SceneObjectGetTransform(handle) : nullptr;
    const Matrix4* m = kind == 0 ? GetCharaWorldMatrix(&handle) : arg ? &arg->matrix : nullptr;
    if (m) *out = *m;
    return m != nullptr;
  };
  h.sceneObjectModel = [](uint64_t handle, const ModelDescription** effects, const MaterialAnimSet** materials) {
    *effects = SceneObjectGetPrimaryMeshes(handle);
    *materials = SceneObjectGetSecondaryMeshes(handle);
  };
  h.groupPosition = [](uint64_t group, Vec3* out) {
    const EffectArg* arg = SceneObjectGetTransform(group);
    const Matrix4* m = arg ? &arg->matrix : nullptr;
    // Only the translation row is taken, so a group counts as a point, without its rotation or
    // scale.
    if (m) *out = Vec3{m->m[3][0], m->m[3][1], m->m[3][2]};
    return m != nullptr;
  };
  h.viewMatrix = [](Matrix4* out) { CameraGetViewMatrix(gCurrentFieldCamera, out); };
  h.apply = [](uint64_t handle, int32_t kind, int32_t stencil, int32_t key) {
    if (kind == 0) {
      // For a character the stencil value goes to flag A and the order key to flag B, with no
      // priority added, unlike the scene objects below.
      SetCharaPartsFlagA(&handle, stencil);
      SetCharaPartsFlagB(&handle, key);
      return;
    }
    const EffectParam* params = SceneObjectGetParams(handle);
    // The object may have gone since the order was worked out; then there is nothing to apply.
    if (!params) return;
    // Which call yields the render model depends on the object's kind. Other kinds give 0 and are
    // left untouched by the test that follows.
    const uint64_t model = params->kind == 1   ? SceneObjectGetModel(handle)
                           : params->kind == 2 ? SceneObjectGetKind2Data(handle)
                           : params->kind == 3 ? SceneObjectGetKind3Id(handle)
                                               : 0;
    if (!model) return;
    // The object's own draw priority shifts the key, so a key of 10 with priority 3 is stored as
    // 13. The stencil value is not shifted, only turned into a float.
    const int32_t bias = params->drawPriority;
    auto* models = KW::CRenderModelManager::Get();
    models->SetDrawValue(KW::CRenderModelManager::Handle(model), float(stencil));
    models->SetInstanceParam(KW::CRenderModelManager::Handle(model), key + bias);
  };
  h.forEachChara = [](uint64_t filter, void (*fn)(uint64_t chara, void* user), void* user) {
    CharaIterator it;
    // The filter is narrowed to 32 bits for the iterator. The function gets each handle by value
    // along with the caller's user pointer, which is passed through untouched.
    for (CharaIterator::Begin(&it, int32_t(filter)); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
      CharaHandle chara = 0;
      CharaIterator::GetHandle(&it, &chara);
      fn(chara, user);
    }
  };
  gfx::render::features::SetStencilOrderHooks(h);
}
}  // namespace

// What the craft window reads of the world table (place name at +4,
// encounter count at +16, encounter ids from +36 in 260-byte records) and of
// the skill table (name text at +20, type at +44). Encounters and enemy
// groups come with the battle data: until then no source monster is found.
void InstallCraftDataHooks() {
  // Each adapter below finds a record by id, answers a missing one with false or -1, and copies
  // fields out by byte offset. The offsets are tied to the tables' record layouts and must change
  // with them.
  CraftDataHooks hooks;
  // Static so that the capture-less lambdas below can call it: a variable with static storage
  // needs no capture, and a lambda with captures could not become a plain function pointer.
  static auto place = [](int32_t id) -> const uint8_t* {
    const CWorldData* world = GetWorldData();
    if (!world || id == 0) return nullptr;
    const int32_t row = world->IndexOf(id);
    // The row found is checked against the id asked for, so an id that is not in the table gives
    // null instead of some other place's record. Id 0 has been refused before the lookup.
    return world->GetId(row) == uint32_t(id) ? world->GetRecord(row) : nullptr;
  };
  hooks.placeEncounters = [](int32_t id, int32_t* out, int capacity) {
    const uint8_t* record = place(id);
    // -1 says the place is unknown, which is different from 0, a known place that lists no
    // encounters.
    if (!record) return -1;
    const int32_t listed = int32_t(base::LoadU32LE(record + 16));
    // Three limits meet here: the count in the record, the room in the caller's array and the 56
    // ids that fit behind offset 36, (260 - 36) / 4. A listed 70 with capacity 64 gives 56, a
    // listed 12 with capacity 10 gives 10, and a negative count gives 0. The capacity must not be
    // negative, because clamp needs its upper bound to be at least the lower.
    const int n = std::clamp(listed, 0, std::min(capacity, (260 - 36) / 4));
    for (int i = 0; i < n; ++i) out[i] = int32_t(base::LoadU32LE(record + 36 + 4 * i));
    return n;
  };
  hooks.placeName = [](int32_t id, uint32_t* nameText) {
    const uint8_t* record = place(id);
    // The caller's text id is written only when the place exists.
    if (record) *nameText = base::LoadU32LE(record + 4);
    return record != nullptr;
  };
  hooks.skill = [](int32_t id, int32_t* type, uint32_t* nameText) {
    // A negative id is refused before the cast, which would turn -1 into 4294967295 and look that
    // up. The encounter, group and enemy lookups below keep the same rule.
    const uint8_t* r = id >= 0 ? BTL::CKz5BtlFileSK::GetRecordById(uint32_t(id)) : nullptr;
    if (!r) return false;
    *nameText = BTL::BtlU32(r, 20);
    *type = BTL::BtlI32(r, 44);
    return true;
  };
  // Encounters list their groups at +24 (ten), groups their enemies at +24
  // (eight); an enemy's name text is at +8 and its drops at +156.
  hooks.encounterGroups = [](int32_t id, int32_t out[10]) {
    const uint8_t* r = id >= 0 ? BTL::CKz5BtlFileEMEG::GetRecordById(uint32_t(id)) : nullptr;
    // The record test sits in the loop condition, so for an unknown id nothing is read and the
    // array stays as it was. The ten ids are read from offsets 24 to 60 in steps of four.
    for (uint32_t i = 0; r && i < 10; ++i) out[i] = BTL::BtlI32(r, 24 + 4 * i);
    return r != nullptr;
  };
  hooks.groupEnemies = [](int32_t id, int32_t out[8]) {
    const uint8_t* r = id >= 0 ? BTL::CKz5BtlFileEMGP::GetRecordById(uint32_t(id)) : nullptr;
    // Same pattern with eight entries, so the last enemy id is read at offset 52.
    for (uint32_t i = 0; r && i < 8; ++i) out[i] = BTL::BtlI32(r, 24 + 4 * i);
    return r != nullptr;
  };
  hooks.enemyStatus = [](int32_t id, int32_t drops[4], int32_t* iconCell, uint32_t* nameText) {
    const uint8_t* r = id >= 0 ? BTL::CKz5BtlFileEMST::GetRecordById(uint32_t(id)) : nullptr;
    if (!r) return false;
    // The four drops are read at offsets 156, 160, 164 and 168; the caller's array must have room
    // for all of them.
    for (uint32_t i = 0; i < 4; ++i) drops[i] = BTL::BtlI32(r, 156 + 4 * i);
    *iconCell = int32_t(BTL::BtlU32(r, 4));  // the monster-book number
    *nameText = BTL::BtlU32(r, 8);
    return true;
  };
  SetCraftDataHooks(hooks);

  // Balloons over characters take a body point of the character's MO set:
  // words 0-5 of the record (bone id at word 2, offset at words 3-5).
  BalloonDataHooks balloons;
  balloons.setRecordCount = [](const char* set) {
    BTL::CKz5BtlFileMO view;
    // The view is built anew for each call, so no pointer into the set is kept between calls.
    view.Bind(BTL::CKz5BtlFileMO::FindSet(set));
    return int(view.Count());
  };
  balloons.setRecord = [](const char* set, int index, int32_t out[6]) {
    BTL::CKz5BtlFileMO view;
    view.Bind(BTL::CKz5BtlFileMO::FindSet(set));
    // A negative index is refused before the cast to unsigned, and a null record makes the hook
    // answer false.
    const uint8_t* r = index >= 0 ? view.RecordByIndex(uint32_t(index)) : nullptr;
    // Copies 24 bytes, six words of four, bit for bit. The words are not converted, so a reader
    // has to interpret each one by its place.
    if (r) std::memcpy(out, r, 24);
    return r != nullptr;
  };
  balloons.charaModelName = [](uint64_t chara) -> const char* {
    const CharaHandle h = chara;
    return GetCharaModelName(&h);
  };
  SetBalloonDataHooks(balloons);

  CharaAttachHooks attach;
  attach.getRecord = FindPackAttachRecord;
  // Gets the struct by address after getRecord is set and before it is handed over, so that
  // whatever it adds is part of what the attachments receive.
  InstallBattleDataBank(&attach);
  SetCharaAttachHooks(attach);
}

// Fills the hooks through which lower layers reach upper ones. It has to run before SystemInit
// ends, because the check there reports empty hooks and, in builds without NDEBUG, aborts. Structs
// that a helper extends by address are passed on only after that helper has run.
void InstallServiceHooks() {
  // Set first, so that a cancel point passed during the rest of the installation can already see a
  // quit request.
  engine::SetCancelSource(QuitAtCancelPoint);
  // Static because its address is handed out and must stay valid after this method returns.
  static platform::criware::LibavKit movieKit;
  platform::criware::InstallManaKit(&movieKit);
  movieKit.WatchAudioEndpoints();
  InstallStencilOrderHooks();
  RegisterStencilOrderCommands();
  engine::file::SetDebugPrintSink(PrintToStandardError);
  InstallRenderHooks();
  RenderSystem::Get().SetGamePhaseSource(GetFieldModeValue);
  SetTextureLanguageSource(GetTextLanguage);
  // The members are filled by position: the antialias switch, the camera history reset, then the
  // battle query. A changed order in the struct has to be followed here.
  SetSystemFlagHooks(SystemFlagHooks{SuppressPostAntialias, ResetCameraHistory, BattleActive});
  SetLogHooks(LogHooks{ReadActivePad});
  InstallInputScriptAnchors();
  // Filled by position as well: save storage poll, Steam start, Steam log-in state, busy test and
  // the setter of the active user.
  SetLoginHooks(LoginHooks{PollSaveStorage, SteamAPI_Init, SteamLoggedOn, IsSystemBusyFlagSet, SetActiveUser});
  // Only registers the function. The game data is not loaded here; the title boot decides when to
  // call it, after the system start-up has prepared what its steps use.
  TitleBootSetGameDataInit(GameDataInit);
  InstallFieldScriptHooks();
  InstallFieldFlowHooks();
  InstallGameStateHooks();
  ui::window::WindowSceneHooks windowScene;
  windowScene.storyValue = GetStoryValue;
  // Balloons project through the field camera, in battle through the
  // battle's camera view; without a valid camera the projection fails and a
  // balloon stays where it was given.
  windowScene.worldToScreen = [](const Vec3& world, Vec3* screen) {
    // In a battle the field camera is not tried at all. Outside one, a failed field projection
    // falls through to the battle's view, whose result is then the answer.
    if (!GetSystemFlag(kFlagBattle) && CameraProjectPoint(gCurrentFieldCamera, screen, world)) return true;
    return BTL::WorldToScreen(screen, &world);
  };
  ui::window::SetWindowSceneHooks(windowScene);
  ui::window::SetHoverScrollCountersHook(GetHoverScrollCounters);
  SetTitleLanguageChangedHook(TitleSetLanguageChanged);
  InstallCraftDataHooks();
  // Starts from the menu's ready-made hooks and adds the battle query, so the struct must not be
  // replaced by an empty one, or the menu's own entries would be lost.
  ui::text::TextMenuHooks textHooks = MenuTextHooks();
  textHooks.battleUnitsActive = [] { return BattleUnitsActive != 0; };
  ui::text::SetTextMenuHooks(textHooks);
  InstallCollisionHooks();
  gfx::render::InstallCharaRenderHooks();
  InstallDremaWaits();
  InstallBattleHooks();
  InstallBattleEffectHooks();
  InstallScriptCommandHooks();
  BTL::BtlCameraHooks battleCamera;
  // Evaluated at each call, so a change of the field camera reaches the battle code without a new
  // installation.
  battleCamera.currentCamera = [] { return BTL::ProjectionCamera(gCurrentFieldCamera); };
  battleCamera.isValid = CameraIsValid;
  battleCamera.getData = CameraGetData;
  battleCamera.getView = CameraGetViewMatrix;
  battleCamera.getProjection = CameraGetProjection;
  BTL::SetBtlCameraHooks(battleCamera);
  app::InstallUnitCameraWorld();
  script::commands::SetGeneralCommandHooks({CountUtf8Chars, BuildRotTransMatrix});
  script::commands::RegisterGeneralCommands();
  SetModelFieldHooks(ModelFieldHooks{[] { return CurrentMapRecord.mapId; },
                                     [](MapWind* out) {
                                       const MapWindEntry* e = CurrentMapWindEntry();
                                       // With no wind entry for the current map the hook answers
                                       // false and the output keeps its values. Otherwise the
                                       // entry is copied field by field, in the order in which
                                       // MapWind declares its members.
                                       if (!e) return false;
                                       *out =
                                           MapWind{e->phase,      {e->direction[0], e->direction[1], e->direction[2]},
                                                   e->strength,   e->gustPeriod,
                                                   e->gustAmount, {e->periods[0], e->periods[1], e->periods[2]},
                                                   e->amplitude,  {e->scales[0], e->scales[1], e->scales[2]}};
                                       return true;
                                     }});
  InstallCharaHooks();
  InstallGameSoundHooks();
  SetModelCameraHooks(ModelCameraHooks{[](int queue, int32_t key, const Matrix4& world) {
    CLibCamera* camera = GetLibCamera();
    // Without a menu camera nothing is applied and the answer is false.
    return camera && camera->Apply(queue, key, world);
  }});
  // The camp menu's screens, built by the menu manager.
  SetMenuRootFactory(1, MakeMenuObjTop);
  // The number selects the root a factory builds. Each number occurs once in this method, so the
  // lines may stand in any order, but a number used twice would leave two screens competing for
  // one root.
  SetMenuRootFactory(6, MakeMenuObjItem);
  SetMenuRootFactory(7, MakeMenuObjEquip);
  // The strategy, cooking, shop and grade shop screens.
  SetMenuRootFactory(8, MakeMenuObjStraCommand);
  SetMenuRootFactory(9, MakeMenuObjStraOparation);
  SetMenuRootFactory(10, MakeMenuObjStraMarch);
  SetMenuRootFactory(11, MakeMenuObjCook);
  SetMenuRootFactory(12, MakeMenuObjShop);
  SetMenuRootFactory(19, MakeMenuObjGradeShop);
  // The battle menu, and the item screen's pick in a battle into its state.
  SetMenuRootFactory(5, MakeMenuObjBtl);
  SetMenuRootFactory(22, MakeMenuObjSpectacles);
  // The configuration screen (camp menu, title and scene 13).
  SetMenuRootFactory(20, MakeMenuObjConfig);
  // The sound theater: its list's conditions read the story and the game's
  // flag bits; the entry grid builds the theater's playlist.
  SetSoundTheaterHooks(SoundTheaterHooks{GetStoryValue, MenuIF::TestEventBit});
  menu::book::SetTheaterPlaylistBuilder(BuildTheaterPlaylist);
  SetMenuRootFactory(25, MakeMenuObjSoundTheater);
  SetItemBattlePick([](int32_t item) {
    // The pick is dropped when no battle menu state exists. Only the item is stored, while the
    // arts pick further down also sets the result and the character.
    if (BtlMenuState* state = GetBtlMenuState()) state->param = item;
  });
  // The library row's screens: the synopsis, the item, monster and battle
  // books, the records and the world map menu.
  SetMenuRootFactory(14, MakeMenuObjSynopsis);
  SetMenuRootFactory(15, MakeMenuObjItemBook);
  SetMenuRootFactory(16, MakeMenuObjBookMons);
  SetMenuRootFactory(21, MakeMenuObjRecord);
  SetMenuRootFactory(23, MakeMenuObjBattleBook);
  SetMenuRootFactory(24, MakeMenuObjWorld);
  // The member screens of the camp menu: arts (with its battle pick),
  // skills and status (which takes the name entry's names back).
  SetMenuRootFactory(3, MakeMenuObjMagicArts);
  SetMenuRootFactory(4, MakeMenuObjSkill);
  SetMenuRootFactory(13, MakeMenuObjStatus);
  SetArtsBattlePick([](int32_t chara, int32_t artsId) {
    // All three values are written together or not at all, so the battle menu does not see a
    // result of 1 with the arts of an earlier pick.
    if (BtlMenuState* state = GetBtlMenuState()) {
      state->result = 1;
      state->charaId = chara;
      state->param = artsId;
    }
  });
  SetNameEntryStatusCommit([](CMenuObjBase* returnNode, const std::string& text) {
    // The cast works as a test: a null node or a root of another type gives null and the name is
    // dropped. Commit therefore happens only when the name entry returns to the status screen.
    if (auto* status = dynamic_cast<CMenuObjStatus*>(returnNode ? returnNode->GetRoot() : nullptr))
      status->names->CommitName(text.c_str());
  });
  // The camp menu's save and load rows open the save-card screen in their
  // mode; a load from there says so in its question.
  SetTopMemCardModeSetter([](CMenuObjBase* root, int32_t mode, bool campMenuLoad) {
    auto* card = dynamic_cast<CMenuObjMemCard*>(root);
    if (card == nullptr) return;
    // Mode 0 opens the card screen for saving, and any other value for loading.
    card->mode = mode == 0 ? CMenuObjMemCard::kSave : CMenuObjMemCard::kLoad;
    // The list may not exist, in which case the origin of the request has no place to be kept and
    // is left out.
    if (CMenuObjMemCardSelectLoad* list = card->loadList()) list->fromCampMenu = campMenuLoad;
  });
  // The addresses of the wheel totals are handed over, not their values, so the menu works on the
  // same counters that the input side fills.
  SetMenuWheelPending(&gWheelUpAccum, &gWheelDownAccum);
  SetMenuBackgroundHooks(MenuBackgroundHooks{UpdateDrawEnvironment});
  SetItemInfoPanelHooks(ItemInfoPanelHooks{MakeFieldItemPanel, DrawFieldItemPanel, DestroyFieldItemPanel});
  InstallFieldEncounterHooks();
  InstallWorldMapHooks();
}

namespace {

// Runs the steps in order, each named to the observer first.
void RunSteps(std::span<const StartupStep> steps) {
  // Makes no quit test of its own. It runs the nested table inside one step of the system table,
  // so a quit asked for meanwhile is noticed at a cancel point or before the next outer step. It
  // also leaves the name of its last inner step in place.
  for (const StartupStep& s : steps) {
    Step(s.name);
    s.run();
  }
}

// Runs the steps of a start-up (`what`) in order, each named to the
// observer first; a quit asked for is honoured between steps (and inside
// one at its cancel points): the steps after it do not start. False then.
bool RunStartupSteps(std::span<const StartupStep> steps, const char* what) {
  for (const StartupStep& s : steps) {
    // Tested before the step is announced, so the message names the step that did not start: a
    // quit asked for during the third step is reported as before the fourth.
    if (QuitAsked()) {
      DebugPrintf("quit requested during %s, before %s\n", what, s.name);
      // Cleared on both ways out, so a cancel point reached later does not blame a step that is
      // long over.
      gRunningStep.store(nullptr);
      return false;
    }
    Step(s.name);
    s.run();
  }
  // There is no quit test after the last step, so a quit asked for during it still gives true and
  // is left for the caller's next check.
  gRunningStep.store(nullptr);
  return true;
}

// Memory is reset first, and the file system is initialised before the data folder is mounted
// under "sim:". InitInput relies on the window set by the step that runs this table. SystemInit's
// observer sees these names between the outer ones.
const StartupStep kCSysInitSteps[] = {
    {"MemSystemReset", [] { MemSystemReset(); }},
    {"VX::File::Initialize", VX::File::Initialize},
    {"VX::File::Mount", [] { VX::File::Mount("sim:", ".\\Data64\\"); }},
    {"TimerInit", TimerInit},
    {"InitInput", InitInput},
    {"ScratchSet",
     [] {
       // Hands over the 16-byte static array with its size, then resets the scratch state so that
       // use begins from the start of that area.
       ScratchSet(gStartupScratch, sizeof gStartupScratch);
       ScratchReset();
     }},
    {"MemSystemInit", MemSystemInit},
    {"InitSaveStorage", InitSaveStorage},
};

}  // namespace

void KW::CSys::Init() { RunSteps(kCSysInitSteps); }

namespace {

// Steps take no arguments, so the window reaches them through this variable. SystemInit sets it
// before the first step.
HWND gInitWindow = nullptr;

// The result of the Steam start is not looked at; the pipe is tested instead, and 0 means that
// Steam is not connected and the display settings stay as they are. In Big Picture mode the
// resolution becomes that of the primary screen. As the first system step it does this ahead of
// the renderer's start.
void SteamStart() {
  SteamAPI_Init();
  if (SteamAPI_GetHSteamPipe() != 0) {
    SteamContext* ctx = GetSteamContext();
    SteamContextInit(ctx);
    if (ctx->utils && ctx->utils->IsSteamInBigPictureMode()) {
      DisplaySettings& ds = GetDisplaySettings();
      ds.resX = platform::window::GetSystemMetrics(platform::window::SM_CXSCREEN);
      ds.resY = platform::window::GetSystemMetrics(platform::window::SM_CYSCREEN);
      ds.windowMode = 1;
    }
  }
}

// The data folder the file system mounts: "Data64" in the folder the game
// runs in.
std::string DataFolderPath() {
  // The error code form does not throw. If the current folder cannot be read the path becomes
  // "./Data64", and otherwise the folder's name with "/Data64" behind it.
  std::error_code error;
  std::filesystem::path cwd = std::filesystem::current_path(error);
  return (error ? std::string(".") : cwd.string()) + "/Data64";
}

// The data folder the file system mounts, named once in the log.
void ReportDataFolder() {
  const std::string folder = DataFolderPath();
  // Only reports: a missing folder is marked in the line and the start-up goes on.
  DebugPrintf("data folder %s%s\n", folder.c_str(), platform::win32::PathExists(folder) ? "" : " (missing)");
}

// The order carries dependencies: Steam may change the display settings before the renderer
// starts, the file system is up before the archives are mounted, and the renderer runs before
// textures, the render target and the light set are made.
const StartupStep kSystemInitSteps[] = {
    {"SteamAPI_Init", SteamStart},
    {"KW::CSys::Init",
     [] {
       // Must come before CSys::Init, whose table contains InitInput.
       SetInputWindow(gInitWindow);
       KW::CSys::Init();
     }},
    {"TaskSystemInit", TaskSystemInit},
    {"MountArchives",
     [] {
       // Logged before mounting, so the folder's name is already in the log if the mounting runs
       // into trouble.
       ReportDataFolder();
       MountArchives();
     }},
    {"RenderSystem::Init", [] { RenderSystem::Get().Init(gInitWindow, 1, kRenderSizes); }},
    {"LoginTaskInit", LoginTaskInit},
    {"ResetSaveBlockRegistry", ResetSaveBlockRegistry},
    {"MenuModeInit", MenuModeInit},
    {"InitGameSound", [] { InitGameSound(gInitWindow); }},
    {"LogSystemInit", LogSystemInit},
    {"SystemTexturesInit", SystemTexturesInit},
    {"CommonRenderTarget::Create", [] { GetCommonRenderTarget()->Create(); }},
    {"InitScreenBlur", InitScreenBlur},
    {"CreateLightSet",
     [] {
       gFrameInterval = 1;
       gDefaultLightSet = KW::CRenderModelManager::Get()->CreateLightSet(0);
       ResetUserTables();
     }},
    {"TitleBootRegister", menu::scene::TitleBootRegister},
};

}  // namespace

// Runs the system table on the calling thread, which from then on counts as the one allowed to
// look at the window's close request. The window and the thread id are stored before the first
// step because both are used during the run.
void SystemInit(HWND window) {
  gInitWindow = window;
  gMainThread.store(platform::win32::CurrentThreadId());
  gStartupInterrupted = !RunStartupSteps(kSystemInitSteps, "start-up");
  // After an interrupted run some owners have not installed their hooks yet, so checking then
  // would report gaps that are only a result of the quit.
  if (!gStartupInterrupted) CheckServiceHooks();
}

// Safe to call from another thread, since it only sets an atomic flag. Nothing stops at once: the
// request is seen at the next step boundary or cancel point, and it cannot be taken back.
void NoteQuitAsked() { gQuitAsked.store(true); }

// Writes straight to standard error, so the message appears even before the debug print sink is
// installed. It neither creates nor mounts anything; false leaves it to the caller to stop.
bool CheckDataFolder() {
  const std::string folder = DataFolderPath();
  if (platform::win32::PathExists(folder)) return true;
  std::fprintf(stderr,
               "zandu: no game data: the folder %s is missing (the game reads its data from \"Data64\" in the folder "
               "it is started in); scripts/run makes the demo data there and starts the game\n",
               folder.c_str());
  return false;
}

// Also false before SystemInit has been called, so it is meaningful only after that call returns.
bool SystemInitInterrupted() { return gStartupInterrupted; }

// The number counted by the last commit step, and 0 as long as none has run.
int GetStartupPartyPackCount() { return gPartyPacks; }

// Runs the game-data table, then starts whatever options were given. The result is true only if
// the table ran through and the party models were committed, so false can mean either a quit or a
// failed commit.
bool GameDataInit() {
  // Cleared first because the flag would otherwise still hold the result of an earlier run when
  // this one is interrupted before the commit step.
  gPartyModelsLoaded = false;
  if (!RunStartupSteps(kGameDataInitSteps, "game-data start-up")) return false;
  // The options come after the whole table, since they act on the save system, menus and game data
  // that it sets up. An interrupted start-up has returned above, so none of them begins.
  RunSaveImageOption();
  RunMemoryCardOption();
  RunOpenSceneOption();
  RunConfirmAid();
  RunInputScript();
  RunScriptAid();
  RunSkitAid();
  RunDemoBattle();
  return gPartyModelsLoaded;
}

// Makes no quit test between steps, because a quit is the usual reason for being here and would
// otherwise skip the cleanup. The last step's name stays stored afterwards.
void SystemShutdown() {
  for (const ShutdownStep& s : kShutdownSteps) {
    Step(s.name);
    s.run();
  }
}

// These four return views of static tables, so they stay valid for the life of the program and
// nothing is copied.
std::span<const StartupStep> SystemInitSteps() { return kSystemInitSteps; }
std::span<const StartupStep> CSysInitSteps() { return kCSysInitSteps; }
std::span<const StartupStep> GameDataInitSteps() { return kGameDataInitSteps; }
std::span<const ShutdownStep> ShutdownSteps() { return kShutdownSteps; }

// Collects a name for each hook or group of hooks that is empty, in the order tested, and changes
// nothing. The result describes the moment of the call, so it is useful only after the installers
// and the system steps have run.
std::vector<std::string> MissingServiceHooks() {
  std::vector<std::string> missing;
  // A function pointer given as the first argument turns into false when it is null, so most calls
  // can pass the hook itself.
  auto need = [&missing](bool set, const char* name) {
    if (!set) missing.emplace_back(name);
  };
  need(engine::file::GetDebugPrintSink() != nullptr, "debug print sink");
  const SystemFlagHooks& flags = GetSystemFlagHooks();
  need(flags.setPostAntialiasSuppressed, "system flags: setPostAntialiasSuppressed");
  need(GetTopMemCardModeSetter() != nullptr, "camp menu: save-card mode setter");
  need(GetArtsBattlePick() != nullptr, "camp menu: arts battle pick");
  need(GetNameEntryStatusCommit() != nullptr, "camp menu: status name commit");
  need(flags.resetCameraHistory, "system flags: resetCameraHistory");
  need(flags.isBattleActive, "system flags: isBattleActive");
  const LoginHooks& login = GetLoginHooks();
  need(GetLogHooks().readActivePad, "log: readActivePad");
  need(login.pollSaveStorage, "log-in: pollSaveStorage");
  need(login.steamInit, "log-in: steamInit");
  need(login.steamLoggedOn, "log-in: steamLoggedOn");
  need(login.isSystemBusy, "log-in: isSystemBusy");
  need(login.setActiveUser, "log-in: setActiveUser");
  const FrameRenderHooks& frame = GetFrameRenderHooks();
  need(frame.getFrameCount, "frame: getFrameCount");
  need(frame.getDrawnFrameCount, "frame: getDrawnFrameCount");
  need(frame.beginUpdateFrame, "frame: beginUpdateFrame");
  need(frame.endUpdateFrame, "frame: endUpdateFrame");
  need(frame.submitRenderFrame, "frame: submitRenderFrame");
  const TaskRenderHooks& tasks = TaskGetRenderHooks();
  need(tasks.renderFrame, "scheduler: renderFrame");
  need(RenderSystem::Get().HasGamePhaseSource(), "renderer: game phase");
  need(tasks.setRenderCallback, "scheduler: setRenderCallback");
  const GfxRendererHooks& gfx = GfxGetRendererHooks();
  need(gfx.initFeatureRenderers, "renderer: initFeatureRenderers");
  need(gfx.loadSysPack, "renderer: loadSysPack");
  need(gfx.initCustomScreenTextures, "renderer: initCustomScreenTextures");
  need(gfx.renderWorkerInit, "renderer: renderWorkerInit");
  need(gfx.resetTextureStage8, "renderer: resetTextureStage8");
  need(GetTextureLanguageSource() != nullptr, "textures: language source");
  need(TitleBootGetGameDataInit() != nullptr, "title boot: GameDataInit");
  need(GetModelCameraHooks().applyWorld, "model: camera applyWorld");
  const BTL::BtlCameraHooks& battleCamera = BTL::GetBtlCameraHooks();
  // Related hooks are tested as one group under one name: a single empty member reports the whole
  // group, and the name does not tell which member it was.
  need(battleCamera.currentCamera && battleCamera.isValid && battleCamera.getData && battleCamera.getView &&
           battleCamera.getProjection,
       "battle: current camera");
  need(BTL::HasUnitStateOps(), "battle: unit states");
  need(BTL::GetUnitCharaHooks().playVoice, "battle units: playVoice");
  const BTL::UnitVoiceHooks& voices = BTL::GetUnitVoiceHooks();
  need(voices.voiceSetName && voices.paramRecord && voices.voiceLength && voices.audioLanguage && voices.fileExists,
       "battle units: voice cues");
  need(BTL::GetBtlWinHooks().playVoice && BTL::GetBtlWinHooks().stopVoices, "battle victory: voices");
  need(BTL::GetHitDownVoiceHooks().stopBelow && BTL::GetHitDownVoiceHooks().cueFrames,
       "battle units: hit and down voices");
  const BTL::PadUnitHooks& pad = BTL::GetPadUnitHooks();
  need(pad.partyPanelRect && pad.highlightPanel && pad.menuChoice && pad.menuPage && pad.orderOption,
       "battle units: the pad's battle menu");
  // The two helpers append to the same list, so their entries stand between the ones tested here.
  AppendMissingGameStateHooks(&missing);
  AppendMissingWorldMapHooks(&missing);
  need(GetNpcTalkQueries().testGameFlagBit, "NPC talk: testGameFlagBit");
  need(GetMapGadgetHooks().spawn && GetMapGadgetHooks().release, "maps: gadget placements");
  need(platform::input_script::AnchorQueriesComplete(), "input script: anchor queries");
  return missing;
}

void CheckServiceHooks() {
  // All names are printed before any stop, so one run shows the complete list. They go directly to
  // standard error because the debug print sink may itself be among them.
  std::vector<std::string> missing = MissingServiceHooks();
  for (const std::string& name : missing) {
    std::fprintf(stderr, "zandu: hook not installed: %s\n", name.c_str());
  }
#ifndef NDEBUG
  // Test builds stop at once rather than run with a call that does nothing.
  if (!missing.empty()) std::abort();
#endif
}
