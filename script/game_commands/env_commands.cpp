// set_env/get_env, is_gamestate, get_last_error, minigame,
// get_target_platform, set_minigame_pause, set_color, set_reflection_offset,
// set_encount_arg and get_encount_result.
#include <cstring>

#include "base/bytes.h"
#include "engine/login.h"
#include "engine/sysflag.h"
#include "engine/user_tables.h"
#include "gfx/device/front/display_settings.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/cscript/cscript.h"
#include "script/game_commands/game_commands.h"
#include "script/script_hosts.h"

namespace script::game_commands {
namespace {

using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::PointerArg;

// State shared by the handlers below. A script call reaches a handler through the command table,
// and the handler changes gEnv or the mini-game bytes, or passes the request on through gHooks.
// The accessors near the end hand out references to this same storage, so code elsewhere sees each
// change at once.
GameCommandHooks gHooks;
EnvironmentWords gEnv;
uint8_t gMiniGameActive = 0;
uint8_t gMiniGamePause = 0;

// Calls a hook that has an answer; a null hook yields R{}, which is 0, false or a null pointer.
// The parameter types and the argument types are separate packs, so arguments convert as in a
// plain call instead of having to match exactly.
template <typename R, typename... A, typename... P>
R Ask(R (*fn)(A...), P... args) {
  return fn ? fn(args...) : R{};
}
template <typename... A, typename... P>
void Tell(void (*fn)(A...), P... args) {
  if (fn) fn(args...);
}

// Gives a writable reference, so set_env and get_env share one access path. Without the hook's
// array the values live in a local one, and they are not carried over when the hook arrives later.
// The index is unchecked: callers pass selector - 22, which is 0 to 3.
int32_t& Counter(int i) {
  static int32_t own[4] = {};
  return gHooks.scenarioCounters ? gHooks.scenarioCounters[i] : own[i];
}

uint64_t SetEnv(ScriptCall* call) {
  const int32_t selector = IntArg(call, 0);
  const int32_t value = IntArg(call, 1);
  const bool on = value != 0;
  switch (selector) {
    case 2:
      Tell(gHooks.setRingShotLevel, value);
      // The thresholds add up: level 4 sets flag 55 only, level 5 sets both 55 and 56.
      if (value >= 4) Tell(gHooks.setAchievementFlag, 55, uint8_t(1));
      if (value >= 5) Tell(gHooks.setAchievementFlag, 56, uint8_t(1));
      break;
    case 3: Tell(gHooks.setWeatherId, value); break;
    case 4: gEnv.titleRequest = value; break;
    case 5: gEnv.drawFlagA = on; break;
    case 6: gEnv.menuReturn = on; break;
    case 7:
      // Kept here as well as passed on, so get_env 7 can answer even when no blurReset hook is
      // set.
      gEnv.blurEnable = on;
      Tell(gHooks.blurReset, on);
      break;
    // Scripts pass whole hundredths: 50 becomes a strength of 0.5. get_env 8 multiplies by 100
    // again and cuts off the fraction.
    case 8: Tell(gHooks.blurSetTarget, 4, float(value) / 100.0f); break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: gEnv.fogParts[selector - 9] = on; break;
    case 14: Tell(gHooks.setFieldAreaLocked, on); break;
    // 0, which is also what a missing argument reads as, means a full 100 percent.
    case 15: Tell(gHooks.recoverParty, value == 0 ? 100 : value); break;
    case 16: Tell(on ? gHooks.fadeOut : gHooks.fadeIn); break;
    case 17:
    case 18: Tell(gHooks.setVehicleState, selector - 17, value); break;
    case 19: gEnv.drawFlagB = on; break;
    case 20: Tell(gHooks.setSavePointsEnabled, on); break;
    case 22:
    case 23:
    case 24:
    case 25: Counter(selector - 22) = value; break;
    case 30: Tell(gHooks.setMapLoaderMode, on); break;
    case 35: {
      // An active index of 0, also the answer without a hook, selects device 1.
      const int32_t active = Ask(gHooks.activeDeviceIndex);
      Tell(gHooks.setPrimaryDevice, active == 0 ? 1 : active);
      break;
    }
    case 36: gEnv.menuBackground = on; break;
    case 37: Tell(gHooks.setTitleChoice, value); break;
    case 38: Tell(gHooks.setEventSkippable, on); break;
    case 40: gEnv.titleValueC = value; break;
    case 43: gEnv.titleValueD = value; break;
    default: break;
  }
  return 0;
}

int32_t GetEnvValue(int32_t selector) {
  switch (selector) {
    case 1: return Ask(gHooks.isFieldCharaPackLoading, 0) ? 1 : 0;
    case 2: return Ask(gHooks.getRingShotLevel);
    case 3: return Ask(gHooks.getWeatherId);
    case 4: return gEnv.titleRequest;
    case 5: return gEnv.drawFlagA;
    case 6: return gEnv.menuReturn;
    case 7: return gEnv.blurEnable;
    case 8: return int32_t(Ask(gHooks.blurGetStrength) * 100.0f);
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: return gEnv.fogParts[selector - 9];
    case 14: return Ask(gHooks.isFieldAreaLocked);
    case 16: return Ask(gHooks.isFading) ? int32_t(Ask(gHooks.getFadeAlpha) * 100.0f) : 0;
    case 17:
    case 18: return Ask(gHooks.getVehicleState, selector - 17);
    case 19: return gEnv.drawFlagB;
    case 20: return Ask(gHooks.getSavePointsEnabled);
    case 21:
      // A running shake takes precedence over the macro camera. The time is scaled by 60 and
      // rounded to nearest: 0.26 gives 15.6, plus 0.5 is 16.1, cut to 16.
      if (Ask(gHooks.isCameraShaking)) return int32_t(Ask(gHooks.cameraShakeTime) * 60.0f + 0.5f);
      return int32_t(Ask(gHooks.getMacroCameraTime) * 60.0f + 0.5f);
    case 22:
    case 23:
    case 24:
    case 25: return Counter(selector - 22);
    case 27: return IsUserSignedIn();
    case 28: return IsSteamUserLoggedOn();
    case 29: return (Ask(gHooks.isSystemBusyFlagSet) || Ask(gHooks.isAchievementsReady)) ? 1 : 0;
    case 31:
    case 32: return int32_t(Ask(gHooks.getVehicleParam, selector - 31));
    case 33: return Ask(gHooks.isAchievementUnlocked, 0);
    // Unlike the other hooks, a missing one answers -1000 here, so it can be told from a play time
    // of 0.
    case 34: return gHooks.getMoviePlayTime ? int32_t(gHooks.getMoviePlayTime() * 1000.0f) : -1000;
    case 35: return gScriptPadBits[kActiveUserWord] + 1;
    case 36: return gEnv.menuBackground;
    case 37: return Ask(gHooks.getTitleChoice);
    case 38: return Ask(gHooks.isEventSkippable);
    case 40: return gEnv.titleValueC;
    case 43: return gEnv.titleValueD;
    default: return 0;
  }
}

// Widened through int64_t to keep the sign: -1000 fills the slot as 0xFFFFFFFFFFFFFC18.
uint64_t GetEnv(ScriptCall* call) { return uint64_t(int64_t(GetEnvValue(IntArg(call, 0)))); }

uint64_t IsGameState(ScriptCall* call) { return GetSystemFlag(IntArg(call, 0)) ? 1 : 0; }
uint64_t GetLastError(ScriptCall*) { return ScriptErrorWord(); }
uint64_t GetTargetPlatform(ScriptCall*) { return 4; }

uint64_t MiniGame(ScriptCall* call) {
  const int32_t mode = IntArg(call, 0);
  // Modes outside 0 to 6 are stored as 0 and, apart from -1, do nothing more: 9 leaves mode 0 and
  // matches no branch below.
  gMiniGameMode = (mode >= 0 && mode <= 6) ? mode : 0;
  if (mode == -1) {
    gMiniGameMode = -1;
    gMiniGameActive = 0;
    gMiniGamePause = 0;
    SetPostAntialiasSuppressed(false);
  } else if (mode == 1) {
    // Mode 1 has to be tested before the general range, which includes it. It only calls the hook;
    // the active byte, system flag 30 and the antialias setting stay as they were.
    Tell(gHooks.startPoker);
  } else if (mode >= 0 && mode <= 6) {
    SetSystemFlag(30, 0);
    gMiniGameActive = 1;
    SetPostAntialiasSuppressed(true);
  }
  return 0;
}

uint64_t SetMiniGamePause(ScriptCall* call) {
  gMiniGamePause = IntArg(call, 0) != 0;
  SetPostAntialiasSuppressed(gMiniGamePause != 0);
  return 0;
}

uint64_t SetColor(ScriptCall* call) {
  float c[4];
  // Argument 0 picks the target, so the components start at argument 1. A missing one reads 0,
  // alpha included.
  for (int i = 0; i < 4; ++i) c[i] = FloatArg(call, i + 1);
  // The negated test also turns NaN into 0, which c[i] < 0 would let through. There is no upper
  // limit for these three, while alpha is held to at most 1.
  for (int i = 0; i < 3; ++i)
    if (!(c[i] >= 0.0f)) c[i] = 0.0f;
  const float a = c[3] < 0.0f ? 0.0f : (c[3] > 1.0f ? 1.0f : c[3]);
  switch (IntArg(call, 0)) {
    // This target has three floats, so alpha is dropped.
    case 0: std::memcpy(gEnv.environmentColor, c, sizeof gEnv.environmentColor); break;
    case 1:
      std::memcpy(gEnv.charaColor, c, 12);
      gEnv.charaColor[3] = a;
      break;
    case 2:
      std::memcpy(gEnv.drawColor, c, 12);
      gEnv.drawColor[3] = a;
      break;
    default: break;
  }
  return 0;
}

uint64_t SetReflectionOffset(ScriptCall* call) {
  Tell(gHooks.setWaterReference, IntArg(call, 0), FloatArg(call, 1));
  return 0;
}

// The record: 132 bytes, words 0-15 possibly byte-swapped by the script's
// side; bytes 0-127 and word 32 go into the battle parameter block.
constexpr size_t kEncounterRecordSize = 132;

uint64_t SetEncountArg(ScriptCall* call) {
  const uint64_t record = PointerArg(call, 0);
  if (record == 0) return 0;
  const uint8_t* from = script::commands::Readable(call, record, kEncounterRecordSize);
  if (from == nullptr) return 0;
  uint8_t copy[kEncounterRecordSize];
  std::memcpy(copy, from, sizeof copy);
  const uint32_t word6 = base::LoadU32LE(copy + 24);
  // Word 6 tells the byte order: whichever reading is smaller is taken as the right one. Bytes 00
  // 00 00 05 load as 0x05000000, which swaps to 5, so words 0-15 are swapped. Because the result
  // is written back, a second call with the same record finds 5 and leaves it alone.
  if (__builtin_bswap32(word6) < word6) {
    for (int i = 0; i < 16; ++i) base::StoreU32LE(copy + i * 4, __builtin_bswap32(base::LoadU32LE(copy + i * 4)));
    // The swap is made in place, like the record's owner expects it.
    script::commands::StoreBytes(call, record, copy, 64);
  }
  // Without a block the record is still swapped in the script's memory, but nothing else happens.
  // Bytes 132-135 of the block keep their old value.
  if (uint8_t* block = Ask(gHooks.battleParam)) {
    std::memcpy(block, copy, 128);
    std::memcpy(block + 128, copy + 128, 4);
    std::memset(block + 136, 0, 8);  // the after-battle callback
  }
  return 0;
}

uint64_t GetEncountResult(ScriptCall*) {
  const uint8_t* block = Ask(gHooks.battleParam);
  // Word 39 is bytes 156-159, beyond what SetEncountArg writes. It is read as signed and widened
  // with its sign.
  return block ? uint64_t(int64_t(int32_t(base::LoadU32LE(block + 39 * 4)))) : 0;
}

}  // namespace

// Replaces the whole table: a hook left null in the new one becomes missing even if it was set
// before.
void SetGameCommandHooks(const GameCommandHooks& hooks) { gHooks = hooks; }
const GameCommandHooks& GetGameCommandHooks() { return gHooks; }
EnvironmentWords& Environment() { return gEnv; }
uint8_t& MiniGameActive() { return gMiniGameActive; }
uint8_t& MiniGamePause() { return gMiniGamePause; }

// The handlers are local to this file, so scripts reach them only through the numbers given here.
void RegisterEnvCommands() {
  RegisterCommand(40, SetEnv);
  RegisterCommand(41, GetEnv);
  RegisterCommand(48, IsGameState);
  RegisterCommand(218, GetLastError);
  RegisterCommand(410, MiniGame);
  RegisterCommand(917, GetTargetPlatform);
  RegisterCommand(918, SetMiniGamePause);
  RegisterCommand(226, SetColor);
  RegisterCommand(297, SetReflectionOffset);
  RegisterCommand(285, SetEncountArg);
  RegisterCommand(286, GetEncountResult);
}

// The colours return to 1, not 0, through their member defaults. Mode -1 is the value MiniGame
// stores when a game ends. Hooks and scenario counters are left untouched.
void ResetEnvironment() {
  gEnv = EnvironmentWords{};
  gMiniGameActive = 0;
  gMiniGamePause = 0;
  gMiniGameMode = -1;
}

}  // namespace script::game_commands
