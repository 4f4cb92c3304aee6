// The treasure commands.
#include "field/object/treasure_commands.h"

#include <cstring>

#include "base/bytes.h"
#include "engine/math.h"
#include "field/object/field_data_manager.h"
#include "field/object/treasure_boxes.h"
#include "field/object/treasure_save.h"
#include "field/object/treasure_sequence.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

using namespace script::commands;

namespace {

// Drops the exhausted marks and the remaining uses of the search points. Their found flags stay
// set, so the search rate does not change.
uint64_t ResetSearchTreCommand(ScriptCall*) {
  ResetSearchUses();
  return 0;
}

// Kind 0 answers the search rate, any other kind the treasure rate. The
// counters of a loaded save may hold anything: the rate is held to the
// int32 range.
uint64_t GetTreParamCommand(ScriptCall* c) {
  // The fraction is dropped: 2 found of 3 listed ids answers 66.
  return IntResult(SaturateToInt(IntArg(c, 0) != 0 ? GetTreasureRate() : GetSearchRate()));
}

uint64_t GetTreInfoCommand(ScriptCall*) { return 0; }

// The second argument is a flag bit, the same number the management tables list as an id. Boxes
// and points keep separate flags, so setting box 40 leaves search bit 40 clear.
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
    // With the table not ready the row count is 0, so bit -1 then changes nothing. With the ids 3,
    // 9 and 40 it writes exactly those three flags.
    const TreasureBoxManageFile& ids = GetTreasureBoxManageFile();
    // A single bit goes straight to the setter and is not looked up in the table first.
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

// Selectors count from 1 and pick a byte offset: selector 6 takes kAt[5], which is kX, and reads
// the 32-bit value at byte 20 of the row.
int32_t BoxField(FieldRow r, int32_t selector) {
  using At = TreasureBoxRowAt;
  // The order here is the numbering scripts use, so moving an entry changes what they read. The
  // upper bound of 14 below must match the number of entries.
  static constexpr size_t kAt[] = {At::kId,          At::kFrom,      At::kTo,        At::kKind,    At::kBits,
                                   At::kX,           At::kY,         At::kZ,         At::kAngle,   At::kViewDistance,
                                   At::kWeatherMask, At::kTrapGroup, At::kTrapStage, At::kReported};
  if (selector < 1 || selector > 14) return 0;
  return r.I32(kAt[selector - 1]);
}

// Selectors 1 to 13 follow the numbering of BoxField, but 14 is the maximum uses here and the
// 16-bit fields need their own reads.
int32_t PointField(FieldRow r, int32_t selector) {
  using At = SearchPointRowAt;
  switch (selector) {
    // The angle is two bytes at 32 with the chance right behind it at 34; a 32-bit read would mix
    // the two.
    case 9: return r.I16(At::kAngle);
    case 14: return r.I16(At::kMaxUses);
    case 15: return r.I16(At::kScopeHeight);
    case 16: return r.I16(At::kChance);
    default: break;
  }
  // The 0 in ninth place only holds the position, so that the view distance stays at selector 10.
  // It is not read, as selector 9 has already returned above.
  static constexpr size_t kAt[] = {At::kId,          At::kFrom,      At::kTo,       At::kKind, At::kBits,
                                   At::kX,           At::kY,         At::kZ,        0,         At::kViewDistance,
                                   At::kWeatherMask, At::kTrapGroup, At::kTrapStage};
  // Selectors 14 to 16 were answered by the switch, so the 13 entries of the table set this bound;
  // 17 ends here and gives 0.
  if (selector < 1 || selector > 13) return 0;
  return r.I32(kAt[selector - 1]);
}

// The index is the row's position in the file, not its id. A missing row answers 0, which a script
// cannot tell from a field that holds 0.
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

uint64_t DeleteTreasureCommand(ScriptCall* c) {
  const int32_t id = IntArg(c, 0);
  // Id 0 stands for everything, so it is not passed on to DeleteTreasure.
  if (id == 0)
    ReleaseAllTreasure();
  else
    DeleteTreasure(id);
  return 0;
}

// Searches what is placed on the field, not the file. Both kinds share the base record, so callers
// can read position and flag bit without knowing the kind; an unknown kind gives null like an
// unplaced id.
const Treasure::BASICDATA* Placed(int32_t kind, int32_t id) {
  if (kind == 0) return Treasure::FindBox(id);
  if (kind == 1) return Treasure::FindSearchPoint(id);
  return nullptr;
}

uint64_t GetTreasureParamCommand(ScriptCall* c) {
  const int32_t kind = IntArg(c, 0);
  const Treasure::BASICDATA* r = Placed(kind, IntArg(c, 1));
  if (r == nullptr) return 0;
  switch (IntArg(c, 2)) {
    case 1: return BoolResult(kind == 0 ? IsTreasureFlagSet(r->flagBit) : IsSearchFlagSet(r->flagBit));
    // A box answers its stored opened value as it is, a point only 1 or 0 from its exhausted mark.
    case 2: return kind == 0 ? IntResult(r->opened) : BoolResult(IsSearchExhausted(r->flagBit));
    case 3: return IntResult(SaturateToInt(r->x));
    case 4: return IntResult(SaturateToInt(r->y));
    case 5: return IntResult(SaturateToInt(r->z));
    // A box's angle is turned from radians to degrees, so 1.0 answers 57; a point's angle goes out
    // unscaled.
    case 6: return IntResult(SaturateToInt(kind == 0 ? r->angle * 57.295776f : r->angle));
    default: return 0;
  }
}

uint64_t SetTreasureParamCommand(ScriptCall* c) {
  const int32_t kind = IntArg(c, 0), selector = IntArg(c, 2);
  const bool on = IntArg(c, 3) != 0;
  const Treasure::BASICDATA* r = Placed(kind, IntArg(c, 1));
  if (r == nullptr) return 0;
  // Selector 1 sets the found flag of either kind, and selector 2 works for points alone. A box's
  // opened value, positions and angles cannot be written here; such requests are ignored.
  if (kind == 0 && selector == 1) SetTreasureFlag(r->flagBit, on);
  if (kind == 1 && selector == 1) SetSearchFlag(r->flagBit, on);
  if (kind == 1 && selector == 2) SetSearchExhausted(r->flagBit, on);
  return 0;
}

// Bit 0 places a box even when flagged, bit 1 makes it silent: options 2 sets silent only, 3 sets
// both.
Treasure::BoxOptions FileBoxOptions(int32_t options) {
  Treasure::BoxOptions o;
  o.placeFlagged = uint8_t(options & 1);
  o.silent = uint8_t((options >> 1) & 1);
  return o;
}

// -1 when the box was refused; its id also when its conditions kept it off
// the field.
int32_t PlaceFileBox(FieldRow r, int32_t options) {
  if (!IsTreasureBoxFileReady() || !r) return -1;
  const int32_t id = r.I32(TreasureBoxRowAt::kId);
  const Treasure::BoxOptions o = FileBoxOptions(options);
  // No pairs are handed over, unlike in the by-data commands, and the row's id is passed a second
  // time as the last argument where those pass -1.
  return AddTreasureBox(id, r, nullptr, 0, &o, id) ? id : -1;
}

// Takes the box by its position in the file and answers its id, or -1.
uint64_t SetTreasureBoxCommand(ScriptCall* c) {
  return IntResult(PlaceFileBox(GetTreasureBoxFile().GetEntry(IntArg(c, 0)), IntArg(c, 1)));
}

// Takes the box by id and answers 1 or 0, where the command by position answers the id or -1.
uint64_t SetTreasureBoxByIdCommand(ScriptCall* c) {
  return BoolResult(PlaceFileBox(GetTreasureBoxFile().FindById(IntArg(c, 0)), IntArg(c, 1)) != -1);
}

// The record and the pairs are read inside the caller's memory; a list the
// item stack refuses leaves the box with none.
uint64_t SetTreasureBoxByDataCommand(ScriptCall* c) {
  const int32_t count = IntArg(c, 3);
  // The count must be positive before it is widened to an unsigned size below; a negative one
  // would become huge.
  if (Arg(c, 1) == 0 || Arg(c, 2) == 0 || count <= 0) return IntResult(-1);
  const uint8_t* row = Readable(c, PointerArg(c, 1), TreasureBoxFile::kRowSize);
  if (row == nullptr) return IntResult(-1);
  uint8_t record[TreasureBoxFile::kRowSize];
  // The box is built from this local copy, so the script's row is read just once.
  std::memcpy(record, row, sizeof record);
  Treasure::ItemPair pairs[Treasure::kStackPairs];
  int32_t n = 0;
  // The count must stay strictly below kStackPairs, which also keeps the copy inside the array. A
  // longer or unreadable list leaves n at 0 and the box is still added, with null pairs.
  if (count < Treasure::kStackPairs)
    if (const uint8_t* p = Readable(c, PointerArg(c, 2), uint64_t(count) * sizeof(Treasure::ItemPair))) {
      std::memcpy(pairs, p, size_t(count) * sizeof(Treasure::ItemPair));
      n = count;
    }
  int32_t id = IntArg(c, 0);
  // A negative id asks for a free one; the answer below is how the script learns which was taken.
  if (id < 0) id = FindFreeTreasureId();
  return IntResult(AddTreasureBox(id, FieldRow(record), n > 0 ? pairs : nullptr, n, nullptr, -1) ? id : -1);
}

int32_t PlacedOpened(bool opened) {
  int32_t n = 0;
  const Treasure::BOXMANAGE& m = Treasure::GetBoxManage();
  // The stored value is reduced to true or false before comparing. Values 0, 1 and 2 thus count as
  // one closed and two opened, and the two counts add up to m.count.
  for (int32_t i = 0; i < m.count; ++i) n += (m.records[i].opened != 0) == opened ? 1 : 0;
  return n;
}

uint64_t GetTreasureEnvCommand(ScriptCall* c) {
  switch (IntArg(c, 0)) {
    // Selectors 1 and 2 are also true while the file is still busy; 3 and 4 wait until it is
    // ready.
    case 1: return BoolResult(IsTreasureBoxFileReady() || GetTreasureBoxFile().IsBusy());
    case 2: return BoolResult(IsSearchBoxFileReady() || GetSearchBoxFile().IsBusy());
    case 3: return BoolResult(IsTreasureBoxFileReady());
    case 4: return BoolResult(IsSearchBoxFileReady());
    case 5: return UIntResult(GetTreasureBoxFile().GetCount());
    case 6: return UIntResult(GetSearchBoxFile().GetCount());
    case 7: return IntResult(Treasure::GetBoxManage().count);
    case 8: return IntResult(Treasure::GetSearchManage().count);
    // Treasure comes before search here, the reverse of GetTreParamCommand, where kind 0 is the
    // search rate.
    case 10: return IntResult(SaturateToInt(GetTreasureRate()));
    case 11: return IntResult(SaturateToInt(GetSearchRate()));
    // These count the ids of the management tables, while 5 and 6 count the rows of the box and
    // point files.
    case 12: return UIntResult(GetTreasureBoxManageFile().GetRowCount());
    case 13: return UIntResult(GetSearchBoxManageFile().GetRowCount());
    case 14: return IntResult(GetTreasureFoundCount());
    case 15: return IntResult(GetSearchFoundCount());
    case 16: return IntResult(GetSearchItemTotal());
    case 17: return IntResult(PlacedOpened(true));
    case 18: return IntResult(PlacedOpened(false));
    default: return 0;
  }
}

uint64_t SetTreasureEnvCommand(ScriptCall* c) {
  const int32_t value = IntArg(c, 1);
  switch (IntArg(c, 0)) {
    // Selector 9 can only be written; reading it through GetTreasureEnvCommand answers 0. Of the
    // selectors handled here, only 16 can also be read back.
    case 9: SetTreasureHidden(value != 0); break;
    case 16: SetSearchItemTotal(value); break;
    default: break;
  }
  return 0;
}

// The point counterpart of PlaceFileBox. Only bit 0 of the options is used, so the silent bit of a
// box has no effect here.
bool PlaceFilePoint(FieldRow r, int32_t options) {
  if (!IsSearchBoxFileReady() || !r) return false;
  const int32_t id = r.I32(SearchPointRowAt::kId);
  return AddSearchPoint(id, r, nullptr, 0, options & 1, id);
}

uint64_t SetSearchBoxCommand(ScriptCall* c) {
  return IntResult(PlaceFilePoint(GetSearchBoxFile().GetEntry(IntArg(c, 0)), IntArg(c, 1)) ? 1 : -1);
}

// Success answers 0 and failure -1, while SetSearchBoxCommand answers 1 on success. A script has
// to compare with -1 rather than test for nonzero.
uint64_t SetSearchBoxByIdCommand(ScriptCall* c) {
  return IntResult(PlaceFilePoint(GetSearchBoxFile().FindById(IntArg(c, 0)), IntArg(c, 1)) ? 0 : -1);
}

uint64_t ExecuteTreasureBoxCommand(ScriptCall* c) {
  const int32_t id = IntArg(c, 0);
  Treasure::BOXDATA* b = Treasure::FindBox(id);
  if (b == nullptr) return 0;
  // The flag must be set before the box is opened to count for that opening. It is only ever
  // added: without bit 1 a box already silent stays so.
  if ((IntArg(c, 1) & 2) != 0) b->flags |= Treasure::kBoxSilent;
  OpenTreasureBox(id);
  return 0;
}

// A box of the pairs alone (read inside the caller's memory), opened at
// once; nothing when the stack refuses them.
uint64_t ExecuteTreasureBoxByDataCommand(ScriptCall* c) {
  const int32_t count = IntArg(c, 1);
  // Checked before the size is computed and the pairs are copied, so at most kStackPairs - 1 pairs
  // reach the array.
  if (Arg(c, 0) == 0 || count <= 0 || count >= Treasure::kStackPairs) return 0;
  const uint8_t* p = Readable(c, PointerArg(c, 0), uint64_t(count) * sizeof(Treasure::ItemPair));
  if (p == nullptr) return 0;
  Treasure::ItemPair pairs[Treasure::kStackPairs];
  std::memcpy(pairs, p, size_t(count) * sizeof(Treasure::ItemPair));
  Treasure::BoxOptions o;
  // The row passed below is empty, so this marks the box as made from pairs alone.
  o.byData = 1;
  o.silent = uint8_t((IntArg(c, 2) >> 1) & 1);
  const int32_t id = FindFreeTreasureId();
  // A refused box must not reach OpenTreasureBox, since nothing was added under this id.
  if (!AddTreasureBox(id, FieldRow(), pairs, count, &o, -1)) return 0;
  OpenTreasureBox(id);
  return 0;
}

uint64_t IsTreasureCommand(ScriptCall* c) { return BoolResult(Placed(IntArg(c, 0), IntArg(c, 1)) != nullptr); }

// Scripts walk the placed records by raising the index from 0 until the answer is 0. An unwritable
// target also answers 0.
uint64_t EnumTreasureIdCommand(ScriptCall* c) {
  const int32_t kind = IntArg(c, 0), index = IntArg(c, 1);
  const Treasure::BASICDATA* r = nullptr;
  // The index is held to the array size as well as the count, so a count above the array's length
  // cannot lead outside it.
  if (kind == 0 && index >= 0 && index < Treasure::GetBoxManage().count && index < Treasure::kMaxBoxes)
    r = &Treasure::GetBoxManage().records[index];
  if (kind == 1 && index >= 0 && index < Treasure::GetSearchManage().count && index < Treasure::kMaxPoints)
    r = &Treasure::GetSearchManage().records[index];
  if (r == nullptr) return 0;
  uint8_t* out = Writable(c, PointerArg(c, 2), 4);
  if (out == nullptr) return 0;
  base::StoreU32LE(out, uint32_t(r->id));
  return 1;
}

uint64_t GetTreasurePositionCommand(ScriptCall* c) {
  const Treasure::BASICDATA* r = Placed(IntArg(c, 0), IntArg(c, 1));
  if (r == nullptr) return 0;
  // The coordinates go out as three floats with their fractions, unlike the whole numbers of
  // GetTreasureParamCommand.
  const float at[3] = {r->x, r->y, r->z};
  return BoolResult(StoreWords<3>(c, PointerArg(c, 2), at));
}

}  // namespace

// The handlers are local to this file, so scripts reach them only through these numbers. This has
// to run before a script uses one, and again after the command table is cleared.
void RegisterTreasureCommands() {
  script::RegisterCommand(330, &ResetSearchTreCommand);
  script::RegisterCommand(636, &GetTreParamCommand);
  script::RegisterCommand(691, &GetTreInfoCommand);
  script::RegisterCommand(871, &GetTreasureFlagCommand);
  script::RegisterCommand(872, &SetTreasureFlagCommand);
  script::RegisterCommand(874, &GetTreasureFileDataCommand);
  script::RegisterCommand(184, &DeleteTreasureCommand);
  script::RegisterCommand(853, &GetTreasureParamCommand);
  script::RegisterCommand(854, &SetTreasureParamCommand);
  script::RegisterCommand(864, &SetTreasureBoxCommand);
  script::RegisterCommand(865, &SetTreasureBoxByIdCommand);
  script::RegisterCommand(866, &SetTreasureBoxByDataCommand);
  script::RegisterCommand(867, &GetTreasureEnvCommand);
  script::RegisterCommand(868, &SetTreasureEnvCommand);
  script::RegisterCommand(869, &SetSearchBoxCommand);
  script::RegisterCommand(870, &SetSearchBoxByIdCommand);
  script::RegisterCommand(875, &ExecuteTreasureBoxCommand);
  script::RegisterCommand(876, &ExecuteTreasureBoxByDataCommand);
  script::RegisterCommand(962, &IsTreasureCommand);
  script::RegisterCommand(963, &EnumTreasureIdCommand);
  script::RegisterCommand(964, &GetTreasurePositionCommand);
}
