// Placing people and enemy symbols from the map's data files.
#include "field/npc/npc_create.h"

#include <cstdint>

#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "field/map/symbol_encounter.h"
#include "field/map/weather.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_channels.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_talk.h"
#include "field/npc/standby_enemy.h"
#include "field/object/enemy_files.h"
#include "field/object/field_data_manager.h"
#include "field/object/npc_files.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "script/command_table.h"

namespace {

// A reserved id, the largest int32: FirstLiveChara answers it with the player's own handle and
// compares no person ids for it.
constexpr int32_t kPlayerPerson = 2147483647;
constexpr int32_t kSetPersonCommand = 2;
// Pi / 180. The data files keep facings in whole degrees while channels 2 and 4 take radians, so
// 90 becomes about 1.5708.
constexpr float kRadiansPerDegree = 0.017453292f;
// The chase target bone of a symbol that flies by the manage file's table.
constexpr int32_t kFlyingChaseBone = 4116;

// NPC flags and channels the set-up writes.
constexpr int32_t kFlagTalkModeA = 1, kFlagTalkModeB = 2, kFlagMoves3D = 4, kFlagFloating = 1005, kFlagShadowA = 1008,
                  kFlagShadowB = 1009, kFlagTalkable = 1013, kFlagChaseReaction = 1019;
constexpr int32_t kChFacing = 2, kChTargetFacing = 4, kChTalkStyle = 22, kChTalkRadius = 37, kChTalkValueB = 38,
                  kChTalkMode = 45, kChEncounterGroup = 46, kChEncounterStage = 47, kChSymbolClass = 48,
                  kChAppearance = 49, kChEnemyEntry = 50, kChChaseBone = 71;
constexpr int32_t kSlotLabel = 3, kSlotMotionMode = 5, kSlotMotionSet = 6;

using script::RunCommand;

// Goes through int64_t to keep the sign: -20 fills the upper half with ones and reads as -20 again
// whether the command takes 32 or 64 bits of the argument.
uint64_t Int(int32_t v) { return uint64_t(int64_t(v)); }

// The variant's facing in degrees, or a random one in [-180, 180).
float PlacedFacing(int32_t degrees, uint32_t placementBits) {
  // The remainder is 0 to 359, so the result is a whole degree from -180 to 179. It replaces the
  // variant's own facing entirely rather than being added to it.
  if (placementBits & kPlaceRandomFacing) degrees = engine::rand() % 360 - 180;
  return float(degrees) * kRadiansPerDegree;
}

// Current and target facing get the same angle, so a freshly placed NPC has no difference left to
// turn through.
void SetFacing(NpcHandle npc, float radians) {
  NpcSetFloatParam(npc, kChFacing, radians);
  NpcSetFloatParam(npc, kChTargetFacing, radians);
}

// A string of the file given to an NPC string slot when present.
template <typename File>
void SetStringIf(NpcHandle npc, int32_t slot, const File& file, uint64_t offset) {
  // Offset 0 means the variant names no string. The slot then keeps what it held and is not
  // cleared.
  if (offset == 0) return;
  if (const char* s = file.GetString(offset)) NpcSetString(npc, slot, s);
}

// A move-area radius above 0 goes to a sector move area.
void ApplyMoveAreaRadius(NpcHandle npc, float radius) {
  // Written as a negated comparison so that a NaN radius is turned away along with 0 and negative
  // ones.
  if (!(radius > 0.0f)) return;
  const uint64_t area = NpcGetMoveArea(npc);
  // A radius has a meaning here for a sector only; an area of another type is left as it was.
  if (AiAreaGetType(area) == kAiAreaSector) AiAreaSetValue(area, kAiAreaRadius, radius);
}

// A null on either side counts as no match, so callers may pass GetString results and symbol names
// unchecked.
bool EqualsNoCase(const char* a, const char* b) { return a && b && engine::_stricmp(a, b) == 0; }

// The first row of a manage table whose name the symbol name equals.
FieldRow FindManageRow(const EnemyManageFile& manage, int32_t table, const char* symbol) {
  // Table 1 is read through the B rows, any other number through the C rows. The name must match
  // over its full length, unlike in FindFlyingRow, and an earlier row wins over a later one. An
  // empty row is returned when nothing fits.
  for (uint32_t i = 0, n = manage.GetCount(table); i < n; ++i) {
    const FieldRow row = table == 1 ? manage.GetRowB(int32_t(i)) : manage.GetRowC(int32_t(i));
    if (row && EqualsNoCase(manage.GetString(row.U64(0)), symbol)) return row;
  }
  return {};
}

// The unlock sits inside the branch because it must pair with a lock that succeeded; when the lock
// gives null, nothing is changed.
void SetScale(uint64_t chara, float s) {
  if (CharaObject* o = LockCharaObject(&chara)) {
    o->scale = {s, s, s};
    UnlockChara(&chara);
  }
}

// Adds to the present height, so a second call would raise the character again. The bound NPC is
// not told; the caller follows up with NpcSyncPosition.
void RaiseChara(uint64_t chara, float dy) {
  if (CharaObject* o = LockCharaObject(&chara)) {
    o->position.y += dy;
    UnlockChara(&chara);
  }
}

// The block can replace the person id and, separately, the position. With person 300 and position
// (-20, 5, 30), set_person makes person 300 there under the variant's model name. With
// existingChara set, set_person is skipped, so no position is applied at all. The command's result
// is ignored: whether a live character of that person is found afterwards decides success, and 0
// tells the caller there is none.
uint64_t CharaOfVariant(int32_t person, const char* name, FieldRow variant, const NpcPlacementBlock* block) {
  int32_t x = variant.I32(16), y = variant.I32(20), z = variant.I32(24);
  if (block != nullptr) {
    person = block->person;
    if (block->ownPosition) x = block->x, y = block->y, z = block->z;
  }
  if (block == nullptr || !block->existingChara) SetPersonWrapper(person, name, x, y, z);
  return FirstLiveChara(person);
}

// Releases the character of a failed placement (not at once).
int32_t Fail(uint64_t chara) {
  // The constant 0 lets the two create functions release the character and report "nothing placed"
  // in a single return.
  ReleaseChara(&chara, false);
  return 0;
}

}  // namespace

FieldRow FindFlyingRow(const EnemyManageFile& manage, const char* symbol) {
  if (symbol == nullptr) return {};
  for (uint32_t i = 0, n = manage.GetCount(0); i < n; ++i) {
    const FieldRow row = manage.GetRowA(int32_t(i));
    const char* name = row ? manage.GetString(row.U64(0)) : nullptr;
    // The row's name is a prefix: "SYM_B" with compare length 5 matches the symbol "SYM_BAT". A
    // row with length 0 would match every symbol, and since the first hit wins, row order matters
    // when prefixes overlap.
    if (name != nullptr && engine::_strnicmp(name, symbol, row.U8(8)) == 0) return row;
  }
  return {};
}

PlacementContext CurrentPlacementContext() {
  PlacementContext game;
  game.progress = ScenarioCounter();
  game.weather = GetWeatherName();
  const char* map = GetCurrentMapName();
  // Falls back to an empty string so that the map name is never built from or compared as null.
  game.map = map ? map : "";
  game.areaValue = uint32_t(GetGameData().GetPartyDataValue());
  return game;
}

uint64_t FirstLiveChara(int32_t person) {
  // The player is looked up by handle, and a handle that is no longer valid gives 0 like a missing
  // person.
  if (person == kPlayerPerson) {
    const CharaHandle p = GetPlayerCharaHandle();
    return IsCharaValid(&p) ? p : 0;
  }
  CharaIterator it;
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    // Validity is tested before the person id is read, so a stale handle from the iterator is
    // passed over. With several characters of one person, the first in iteration order is
    // returned.
    if (IsCharaValid(&h) && GetCharaPersonId(&h) == person) return h;
  }
  return 0;
}

bool SetPersonWrapper(int32_t person, const char* name, int32_t x, int32_t y, int32_t z) {
  // The order is the command's argument order. The name travels as an integer holding its address,
  // so the string has to stay alive until RunCommand returns.
  const uint64_t args[5] = {Int(person), uint64_t(reinterpret_cast<uintptr_t>(name)), Int(x), Int(y), Int(z)};
  return RunCommand(kSetPersonCommand, args, 5) != 0;
}

uint64_t SetPersonNpcWrapper(int32_t person, const char* name, FieldRow variant, const NpcPlacementBlock* block) {
  return CharaOfVariant(person, name, variant, block);
}

uint64_t SetPersonEnemyWrapper(int32_t person, const char* name, FieldRow variant, const NpcPlacementBlock* block) {
  return CharaOfVariant(person, name, variant, block);
}

namespace {
// A placed person or symbol, by person id and entry name.
void LogPlaced(const char* what, uint64_t chara, const char* name) {
  DebugPrintf("npc: %s %d placed (%.63s)\n", what, int(GetCharaPersonId(&chara)), name ? name : "");
}
}  // namespace

// The variant is chosen before any character exists, so a refusal by the choice leaves the scene
// untouched. Once the character is made, a failed registration has to go through Fail, or an
// unbound character would stay behind.
int32_t CreateNpcById(int32_t entryId, uint32_t placementBits, const NpcPlacementBlock* block) {
  const NpcDataFile& file = GetNpcDataFile();
  const int32_t j = ChoosePersonVariant(file, entryId, placementBits, CurrentPlacementContext());
  if (j < 0) return 0;
  const FieldRow entry = file.FindById(entryId);
  const FieldRow variant = file.GetSubEntry(entryId, j);
  const uint64_t chara = SetPersonNpcWrapper(entryId, file.GetString(variant.U64(8)), variant, block);
  if (chara == 0) return 0;
  if (!NpcScript::RegisterNpcPack(chara, placementBits, entry, variant)) return Fail(chara);
  LogPlaced("person", chara, file.GetString(entry.U64(4)));
  // Read back from the character because the block may have replaced the id: entry 7 placed with
  // block person 300 returns 300, not 7.
  return GetCharaPersonId(&chara);
}

// Runs the same steps as CreateNpcById on the enemy file; the choice of variant additionally
// consults the manage file.
int32_t CreateEnemyById(int32_t entryId, uint32_t placementBits, const NpcPlacementBlock* block) {
  const EnemyDataFile& file = GetEnemyDataFile();
  const int32_t j = ChooseEnemyVariant(file, GetEnemyManageFile(), entryId, placementBits, CurrentPlacementContext());
  if (j < 0) return 0;
  const FieldRow entry = file.FindById(entryId);
  const FieldRow variant = file.GetSubEntryById(entryId, j);
  const uint64_t chara = SetPersonEnemyWrapper(entryId, file.GetString(variant.U64(8)), variant, block);
  if (chara == 0) return 0;
  if (!NpcScript::RegisterEnemyPack(chara, placementBits, entry, variant)) return Fail(chara);
  LogPlaced("symbol", chara, file.GetString(entry.U64(4)));
  return GetCharaPersonId(&chara);
}

namespace NpcScript {

bool RegisterNpcPack(uint64_t chara, uint32_t placementBits, FieldRow entry, FieldRow variant) {
  // Checked before RegisterNpc, so missing rows leave no NPC bound to the character.
  if (!entry || !variant) return false;
  const NpcDataFile& file = GetNpcDataFile();
  const uint32_t bits = variant.U32(28);
  NpcHandle npc = 0;
  if (!RegisterNpc(chara, kNpcPerson, PlacementCreationBits(bits, false, placementBits), &npc)) return false;
  SetFacing(npc, PlacedFacing(variant.I16(32), placementBits));
  SetCharaDrawDistance(&chara, float(variant.U16(34)));
  // Talk registration with the variant's radius and distance (0: the
  // registration's defaults); a refusal is not a failure of the placement.
  const int32_t radius = variant.U16(36), valueB = variant.U16(38);
  SetStringIf(npc, kSlotLabel, file, entry.U64(4));
  NpcSetFlag(npc, kFlagTalkable, true);
  NpcSetFloatParam(npc, kChTalkRadius, float(radius));
  NpcSetFloatParam(npc, kChTalkValueB, float(valueB));
  // The call receives nothing but the NPC, so the talkable flag, radius and distance have to be
  // written before it.
  NpcRegisterTalkTarget(npc);
  // One style is picked by precedence: 0x20, then 0x80, then 0x40. Bits 0xC0 therefore give 2, not
  // 3, and none of the three gives 0.
  NpcSetIntParam(npc, kChTalkStyle, (bits & 0x20) ? 1 : (bits & 0x80) ? 2 : (bits & 0x40) ? 3 : 0);
  // Bit 1 wins when both mode bits are set. With neither, channel 45 is not written and the value
  // at +40 goes unused.
  if (bits & 1) {
    NpcSetFlag(npc, kFlagTalkModeA, true);
    NpcSetIntParam(npc, kChTalkMode, variant.I32(40));
  } else if (bits & 2) {
    NpcSetFlag(npc, kFlagTalkModeB, true);
    NpcSetIntParam(npc, kChTalkMode, variant.I32(40));
  }
  SetStringIf(npc, kSlotMotionSet, file, variant.U64(44));
  SetStringIf(npc, kSlotMotionMode, file, variant.U64(60));
  SetStringIf(npc, 8, file, variant.U64(68));
  char turn[64];
  // True asks for the right turn and false for the left: base "M000" gives "M000_TURN_R" in slot 9
  // and "M000_TURN_L" in slot 10. The buffer is shared, so each name is handed over before the
  // next is written.
  if (file.GetTurnMotionName(variant, true, turn, sizeof turn)) NpcSetString(npc, 9, turn);
  if (file.GetTurnMotionName(variant, false, turn, sizeof turn)) NpcSetString(npc, 10, turn);
  SetStringIf(npc, 11, file, variant.U64(76));
  SetStringIf(npc, 12, file, variant.U64(84));
  SetStringIf(npc, 13, file, variant.U64(128));
  SetStringIf(npc, 14, file, variant.U64(92));
  SetStringIf(npc, 15, file, variant.U64(100));
  // Bit 0x200 is inverted: setting it passes false as the last argument.
  if (const uint64_t at = variant.U64(108)) NpcSetParamSetName(npc, 0, file.GetString(at), !(bits & 0x200));
  ApplyMoveAreaRadius(npc, variant.F32(116));
  return true;
}

bool RegisterEnemyPack(uint64_t chara, uint32_t placementBits, FieldRow entry, FieldRow variant) {
  if (!entry || !variant) return false;
  const EnemyDataFile& file = GetEnemyDataFile();
  const EnemyManageFile& manage = GetEnemyManageFile();
  const uint32_t bits = variant.U32(28);
  NpcHandle npc = 0;
  if (!RegisterNpc(chara, kNpcEnemy, PlacementCreationBits(bits, true, placementBits), &npc)) return false;
  SetFacing(npc, PlacedFacing(variant.I16(32), placementBits));
  // The file holds a percentage; dividing by a float keeps the fraction, so 150 gives 1.5.
  SetScale(chara, float(variant.I16(34)) / 100.0f);
  SetCharaDrawDistance(&chara, float(variant.U16(36)));
  // Flying and height.
  const bool worldMap = GetSystemFlag(kFlagWorldMap);
  // Moving in three dimensions applies to all flyers, but the floating flag is withheld on the
  // world map and for variants with bit 0x2000.
  const auto fly = [&] {
    if (!worldMap && !(bits & 0x2000)) NpcSetFlag(npc, kFlagFloating, true);
    NpcSetFlag(npc, kFlagMoves3D, true);
  };
  const char* symbol = file.GetString(variant.U64(8));
  // Bit 0x80 makes the symbol fly without asking the table, so it gets neither the height offset
  // nor the chase bone. Bit 0x100 rules out the table lookup. With neither bit, the manage file's
  // prefix match decides.
  if (bits & 0x80) {
    fly();
  } else if (!(bits & 0x100)) {
    if (const FieldRow row = FindFlyingRow(manage, symbol)) {
      fly();
      if (!(bits & 0x1000)) {
        RaiseChara(chara, float(row.I32(12)));
        // The character was moved directly, so the NPC has to take over the new height. Bit 0x1000
        // skips both steps but still leaves the symbol flying with its chase bone.
        NpcSyncPosition(npc);
      }
      NpcSetIntParam(npc, kChChaseBone, kFlyingChaseBone);
    }
  }
  if (bits & 0x200) {
    NpcSetFlag(npc, kFlagShadowA, true);
    NpcSetFlag(npc, kFlagShadowB, false);
  }
  // The symbol's encounter: its group and stage, and with bit 0x10 its
  // respawn after a rest (bit 0x1) or at a distance (bit 0x2).
  if (RegisterCharaEncounter(chara, variant.I32(48), variant.I32(44)) && (bits & 0x10)) {
    // Bits 0x1 and 0x2 are independent of each other, so a symbol may have both rules, but they
    // count only together with bit 0x10 and an accepted registration.
    if (bits & 0x1) SetCharaEncounterParam(chara, 1, float(variant.I16(40)));
    if (bits & 0x2) SetCharaEncounterParam(chara, 2, float(variant.U16(42)));
  }
  NpcUnregisterTalkTarget(npc);
  NpcSetFlag(npc, kFlagTalkable, false);
  SetStringIf(npc, kSlotLabel, file, entry.U64(4));
  NpcSetIntParam(npc, kChEnemyEntry, entry.I32(24));
  NpcSetIntParam(npc, kChEncounterGroup, variant.I32(48));
  NpcSetIntParam(npc, kChEncounterStage, variant.I32(44));
  // The lowest bit set decides: 0x14 gives class 0, 0x18 gives 1, and 0x10 alone gives 2. Bit 0x10
  // thus serves both the class and the respawn rules above.
  const int32_t cls = (bits & 4) ? 0 : (bits & 8) ? 1 : (bits & 0x10) ? 2 : 0;
  NpcSetIntParam(npc, kChSymbolClass, cls);
  // World map symbols are kept off the standby list; everything else in the set-up still applies
  // to them.
  if (!worldMap) AddStandbyEnemy(npc, GetCharaPersonId(&chara), cls, entry.I32(24));
  NpcSetIntParam(npc, kChAppearance, variant.I32(52));
  if (const uint64_t at = variant.U64(56)) {
    const char* set = file.GetString(at);
    // The motion set goes to the character and to the NPC's string slot, so the two name the same
    // set.
    SetCharaMotionDefine(&chara, 1, set);
    NpcSetString(npc, kSlotMotionSet, set);
  }
  // Table 2 is asked only when table 1 has no row. These are whole-name matches, so a row "SYM_B"
  // that makes "SYM_BAT" fly would not match here.
  FieldRow row = FindManageRow(manage, 1, symbol);
  if (!row) row = FindManageRow(manage, 2, symbol);
  if (row) {
    SetCharaModelValue(&chara, float(row.I32(12)));
    NpcSetType(npc, 0);
  }
  SetStringIf(npc, kSlotMotionMode, file, variant.U64(72));
  // Parameter sets 0 and 1 have their own switch-off bits, 0x400 and 0x800, each turning the last
  // argument to false.
  if (const uint64_t at = variant.U64(80)) NpcSetParamSetName(npc, 0, file.GetString(at), !(bits & 0x400));
  if (const uint64_t at = variant.U64(88)) NpcSetParamSetName(npc, 1, file.GetString(at), !(bits & 0x800));
  ApplyMoveAreaRadius(npc, variant.F32(96));
  // The bit can only clear the flag; without it the flag stays as the registration left it.
  if (bits & 0x4000) NpcSetFlag(npc, kFlagChaseReaction, false);
  return true;
}

}  // namespace NpcScript
