// The treasure commands.
#include "field/object/treasure_commands.h"

#include "engine/math.h"
#include "field/object/field_data_manager.h"
#include "field/object/treasure_save.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

using namespace script::commands;

namespace {

uint64_t ResetSearchTreCommand(ScriptCall*) {
  ResetSearchUses();
  return 0;
}

// Kind 0 answers the search rate, any other kind the treasure rate. The
// counters of a loaded save may hold anything: the rate is held to the
// int32 range.
uint64_t GetTreParamCommand(ScriptCall* c) {
  return IntResult(SaturateToInt(IntArg(c, 0) != 0 ? GetTreasureRate() : GetSearchRate()));
}

uint64_t GetTreInfoCommand(ScriptCall*) { return 0; }

uint64_t GetTreasureFlagCommand(ScriptCall* c) {
  switch (IntArg(c, 0)) {
    case 0: return BoolResult(IsTreasureFlagSet(IntArg(c, 1)));
    case 1: return BoolResult(IsSearchFlagSet(IntArg(c, 1)));
    default: return 0;
  }
}

// Bit -1 names every id of the kind's management table.
uint64_t SetTreasureFlagCommand(ScriptCall* c) {
  const int32_t kind = IntArg(c, 0), bit = IntArg(c, 1);
  const bool on = IntArg(c, 2) != 0;
  if (kind == 0) {
    const TreasureBoxManageFile& ids = GetTreasureBoxManageFile();
    if (bit != -1)
      SetTreasureFlag(bit, on);
    else
      for (uint32_t i = 0; i < ids.GetRowCount(); ++i) SetTreasureFlag(ids.GetValue(int32_t(i)), on);
  } else if (kind == 1) {
    const SearchBoxManageFile& ids = GetSearchBoxManageFile();
    if (bit != -1)
      SetSearchFlag(bit, on);
    else
      for (uint32_t i = 0; i < ids.GetRowCount(); ++i) SetSearchFlag(ids.GetValue(int32_t(i)), on);
  }
  return 0;
}

int32_t BoxField(FieldRow r, int32_t selector) {
  using At = TreasureBoxRowAt;
  static constexpr size_t kAt[] = {At::kId,          At::kFrom,      At::kTo,        At::kKind,    At::kBits,
                                   At::kX,           At::kY,         At::kZ,         At::kAngle,   At::kViewDistance,
                                   At::kWeatherMask, At::kTrapGroup, At::kTrapStage, At::kReported};
  if (selector < 1 || selector > 14) return 0;
  return r.I32(kAt[selector - 1]);
}

int32_t PointField(FieldRow r, int32_t selector) {
  using At = SearchPointRowAt;
  switch (selector) {
    case 9: return r.I16(At::kAngle);
    case 14: return r.I16(At::kMaxUses);
    case 15: return r.I16(At::kScopeHeight);
    case 16: return r.I16(At::kChance);
    default: break;
  }
  static constexpr size_t kAt[] = {At::kId,          At::kFrom,      At::kTo,       At::kKind, At::kBits,
                                   At::kX,           At::kY,         At::kZ,        0,         At::kViewDistance,
                                   At::kWeatherMask, At::kTrapGroup, At::kTrapStage};
  if (selector < 1 || selector > 13) return 0;
  return r.I32(kAt[selector - 1]);
}

uint64_t GetTreasureFileDataCommand(ScriptCall* c) {
  const int32_t kind = IntArg(c, 0), selector = IntArg(c, 1), index = IntArg(c, 2);
  if (kind == 0) {
    const FieldRow r = GetTreasureBoxFile().GetEntry(index);
    return r ? IntResult(BoxField(r, selector)) : 0;
  }
  if (kind == 1) {
    const FieldRow r = GetSearchBoxFile().GetEntry(index);
    return r ? IntResult(PointField(r, selector)) : 0;
  }
  return 0;
}

}  // namespace

void RegisterTreasureCommands() {
  script::RegisterCommand(330, &ResetSearchTreCommand);
  script::RegisterCommand(636, &GetTreParamCommand);
  script::RegisterCommand(691, &GetTreInfoCommand);
  script::RegisterCommand(871, &GetTreasureFlagCommand);
  script::RegisterCommand(872, &SetTreasureFlagCommand);
  script::RegisterCommand(874, &GetTreasureFileDataCommand);
}
