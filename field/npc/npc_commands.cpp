// The NPC script commands. A person is named by its person id (2147483647
// the player character); a command whose person has no NPC does nothing and
// answers 0. Order blocks, points and outputs are read and written only
// inside the calling interpreter's memory.
#include "field/npc/npc_commands.h"

#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "field/map/field_system.h"
#include "field/map/scenario.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_create.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_script_channels.h"
#include "field/npc/npc_talk.h"
#include "field/npc/npc_tasks.h"
#include "field/npc/standby_enemy.h"
#include "field/object/enemy_files.h"
#include "field/object/field_data_manager.h"
#include "field/object/map_object_file.h"
#include "field/object/npc_files.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/game_commands/game_commands.h"

namespace {

using script::commands::Arg;
using script::commands::BoolResult;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::PointerArg;
using script::commands::Readable;
using script::commands::TextArg;
using script::commands::TextResult;
using script::commands::UIntResult;

// The character and the NPC are looked up separately. A person can have a live character and no
// NPC yet, and that is the state the registering commands start from.
CharaHandle PersonChara(int32_t person) { return FirstLiveChara(person); }

// Argument 0 is the person id. A handle that is found but no longer valid is turned into 0, so
// callers need a single test before they use it.
NpcHandle PersonNpc(const ScriptCall* c) {
  const NpcHandle npc = FindNpcByPersonId(IntArg(c, 0));
  return NpcIsValid(npc) ? npc : 0;
}

// Registers the person's first live character as an NPC of the given kind. Without a live
// character the test stops before RegisterNpc, so a zero handle is never passed on, and the script
// gets false just as for a refused registration.
uint64_t CreateFor(int32_t person, int32_t kind, int32_t bits) {
  const CharaHandle chara = PersonChara(person);
  return BoolResult(chara != 0 && RegisterNpc(chara, kind, bits));
}

// Goes through the character instead of PersonNpc, so it does nothing when the person has no live
// character. The answer is 0 either way and tells the script nothing about success.
uint64_t UnregisterAi(ScriptCall* c) {
  if (const CharaHandle chara = PersonChara(IntArg(c, 0))) NpcReleaseForChara(chara);
  return 0;
}
// False means either that the NPC's AI is off or that the person has no NPC. A script that must
// tell the two apart asks IsAi as well.
uint64_t IsEnableAi(ScriptCall* c) {
  const NpcHandle npc = PersonNpc(c);
  return BoolResult(npc && NpcIsAiEnabled(npc));
}
uint64_t SetEnableAi(ScriptCall* c) {
  if (const NpcHandle npc = PersonNpc(c)) NpcSetAiEnabled(npc, Arg(c, 1) != 0, false);
  return 0;
}
uint64_t SetEnableAiAll(ScriptCall* c) {
  NpcSetAllAiEnabled(Arg(c, 0) != 0);
  return 0;
}
uint64_t SetVoiceAi(ScriptCall*) { return 1; }
// Folds four script types into two kinds: 1 and 2 register a person, 3 and 4 an enemy. Any other
// type registers nothing and answers 0.
uint64_t RegisterAiEx(ScriptCall* c) {
  const uint64_t type = Arg(c, 1);
  if (type == 1 || type == 2) return CreateFor(IntArg(c, 0), kNpcPerson, 0);
  if (type == 3 || type == 4) return CreateFor(IntArg(c, 0), kNpcEnemy, 0);
  return 0;
}
uint64_t IsAi(ScriptCall* c) { return BoolResult(PersonNpc(c) != 0); }
uint64_t IsEnableAllAi(ScriptCall*) { return BoolResult(NpcIsAllAiEnabled()); }

// Releases the NPC, if there is one, and then deletes the person. The second step also runs for a
// person without an NPC, so this command still has an effect when PersonNpc finds nothing.
uint64_t DeleteNpc(ScriptCall* c) {
  const int32_t person = IntArg(c, 0);
  // The NPC goes first, while the person it is looked up by still exists; after the deletion
  // below, the id could no longer be relied on to find it.
  if (NpcHandle npc = PersonNpc(c)) NpcRelease(&npc);
  script::game_commands::ScriptDeletePerson(person, false);
  return 0;
}

// Changes the global NPC settings; the answer is 0 for known and unknown selectors alike.
// Selectors 14, 24 and 25 write switches 3, 4 and 5, which ScriptNpcEnv reads back under the same
// selector numbers, so the two tables must be changed together.
uint64_t SetNpcEnv(ScriptCall* c) {
  const int32_t selector = IntArg(c, 0);
  const int32_t value = IntArg(c, 1);
  switch (selector) {
    case 14: SetNpcSwitch(3, value != 0); break;
    case 24: SetNpcSwitch(4, value != 0); break;
    case 25: SetNpcSwitch(5, value != 0); break;
    // The broadcasts pass the script's value on as a number, whereas the switch, dormant and AI
    // selectors reduce it to zero or non-zero.
    case 15: NpcBroadcast(18, value); break;
    // The -1 stands in place of a kind, so the setting is not narrowed to persons or enemies as in
    // the next two selectors.
    case 16: NpcSetAllDormant(value != 0, -1); break;
    case 17: NpcSetAllDormant(value != 0, kNpcPerson); break;
    case 18: NpcSetAllDormant(value != 0, kNpcEnemy); break;
    case 19: NpcSetAllAiEnabled(value != 0); break;
    case 20: NpcSetKindAiEnabled(value != 0, kNpcPerson); break;
    case 21: NpcSetKindAiEnabled(value != 0, kNpcEnemy); break;
    case 22: NpcBroadcast(19, value); break;
    case 23: NpcBroadcast(20, value); break;
    default: break;
  }
  return 0;
}

uint64_t IsNpc(ScriptCall* c) { return BoolResult(PersonNpc(c) != 0); }

// Answers the person id of the n-th NPC of a kind, counting from 0 in iterator order. A negative
// n, or one past the last NPC, answers 0, so a script can count up until it gets 0.
uint64_t EnumNpcCharaNo(ScriptCall* c) {
  const int32_t kind = IntArg(c, 0);
  int32_t n = IntArg(c, 1);
  if (n < 0) return 0;
  NpcIterator it;
  for (NpcIterator::Begin(&it, kind); !NpcIterator::IsEnd(&it); NpcIterator::Next(&it)) {
    // The test uses n before lowering it: with n = 2 the first two NPCs are passed over and the
    // third is answered.
    if (n-- != 0) continue;
    const CharaHandle chara = NpcGetChara(NpcIterator::Get(&it));
    return IntResult(GetCharaPersonId(&chara));
  }
  return 0;
}

// Registers an existing character as an NPC, plainly or from a named file entry. The person id
// means success. Failures differ: -1 for no live character, a refused plain registration or, with
// a label, an unknown kind; 0 for a label not found, no fitting variant or a refused pack.
uint64_t RegisterNpcCommand(ScriptCall* c) {
  const int32_t person = IntArg(c, 0);
  const int32_t kind = IntArg(c, 1);
  const CharaHandle chara = PersonChara(person);
  if (chara == 0) return IntResult(-1);
  const uint64_t label = PointerArg(c, 2);
  const uint32_t bits = uint32_t(IntArg(c, 3));
  // Without a label no data file is consulted, and just bits 1 and 2 of the flag word reach
  // RegisterNpc, shifted down to a value from 0 to 3. For example, bits = 6 passes 3 and bits = 5
  // passes 2.
  if (label == 0) return IntResult(RegisterNpc(chara, kind, int32_t((bits >> 1) & 3)) ? person : -1);
  const char* name = TextArg(c, 2);
  if (kind == kNpcPerson) {
    const NpcDataFile& f = GetNpcDataFile();
    // A data file that is not ready answers the person id although nothing has been registered, so
    // this answer alone does not prove that an NPC exists.
    if (!f.IsReady()) return IntResult(person);
    const FieldRow entry = name ? f.FindByName(name) : FieldRow{};
    if (!entry) return 0;
    // The variant depends on the flag bits and the current placement context, so one label can
    // give different variants at different times. A negative number means that none was chosen.
    const int32_t j = ChoosePersonVariant(f, entry.I32(0), bits, CurrentPlacementContext());
    if (j < 0) return 0;
    return NpcScript::RegisterNpcPack(chara, bits, entry, f.GetSubEntry(entry.I32(0), j)) ? IntResult(person) : 0;
  }
  if (kind == kNpcEnemy) {
    const EnemyDataFile& f = GetEnemyDataFile();
    if (!f.IsReady()) return IntResult(person);
    const FieldRow entry = name ? f.FindByName(name) : FieldRow{};
    if (!entry) return 0;
    const int32_t j = ChooseEnemyVariant(f, GetEnemyManageFile(), entry.I32(0), bits, CurrentPlacementContext());
    if (j < 0) return 0;
    return NpcScript::RegisterEnemyPack(chara, bits, entry, f.GetSubEntryById(entry.I32(0), j)) ? IntResult(person) : 0;
  }
  return IntResult(-1);
}

// ---- placement from the data files ----------------------------------------------

// The per-map pack has been read and taken.
bool PackReady() { return !IsNpcPackLoading() && IsNpcPackReady(); }

// On "hisd00" the first variant of enemy 5079 is seen from 10000 units in
// place of the file's 2500; the change stays in the loaded file.
void WidenHisdSymbol(const EnemyDataFile& f, int32_t id) {
  const char* map = GetCurrentMapName();
  if (id != 5079 || map == nullptr || std::strcmp(map, "hisd00") != 0) return;
  const FieldRow v = f.GetSubEntryById(id, 0);
  if (v && v.U16(36) == 2500) base::StoreU16LE(const_cast<uint8_t*>(v.bytes()) + 36, 10000);
}

// create_npc (index, kind, bits), create_npc_by_label (label, kind, bits).
uint64_t CreateNpcCommand(ScriptCall* c) {
  if (!PackReady()) return 0;
  // Commands 816 and 939 share this body and differ in argument 0: an entry index for 816, a label
  // for 939. The ids are bound in RegisterNpcScriptCommands and must agree with this test.
  const bool byLabel = c->id == 939;
  const char* label = byLabel ? TextArg(c, 0) : nullptr;
  if (byLabel && label == nullptr) return 0;
  const int32_t kind = IntArg(c, 1);
  const uint32_t bits = uint32_t(IntArg(c, 2));
  if (kind == kNpcPerson) {
    const NpcDataFile& f = GetNpcDataFile();
    if (!f.IsReady()) return 0;
    const FieldRow entry = byLabel ? f.FindByName(label) : f.GetEntry(IntArg(c, 0));
    // Whether found by index or by label, the entry is reduced to the id in its first field, since
    // creation works by id. The index itself must not be passed on.
    return entry ? IntResult(CreateNpcById(entry.I32(0), bits, nullptr)) : 0;
  }
  if (kind == kNpcEnemy) {
    const EnemyDataFile& f = GetEnemyDataFile();
    if (!f.IsReady()) return 0;
    const FieldRow entry = byLabel ? f.FindByName(label) : f.GetEntry(IntArg(c, 0));
    if (!entry) return 0;
    // This has to come before the creation so that the new enemy is made from the changed row. It
    // applies to creation by index and not by label.
    if (!byLabel) WidenHisdSymbol(f, entry.I32(0));
    return IntResult(CreateEnemyById(entry.I32(0), bits, nullptr));
  }
  return 0;
}

// create_npc_by_id_ex (person, kind, id, bits, x, y, z): a new character of
// that person id at that position.
uint64_t CreateNpcByIdEx(ScriptCall* c) {
  if (!PackReady()) return 0;
  NpcPlacementBlock block;
  block.person = IntArg(c, 0);
  // Marks the block as carrying its own position, which the three whole-number coordinates below
  // fill in. The other create commands pass no block at all.
  block.ownPosition = 1;
  block.x = IntArg(c, 4), block.y = IntArg(c, 5), block.z = IntArg(c, 6);
  const int32_t kind = IntArg(c, 1), id = IntArg(c, 2);
  const uint32_t bits = uint32_t(IntArg(c, 3));
  if (kind == kNpcPerson) return GetNpcDataFile().IsReady() ? IntResult(CreateNpcById(id, bits, &block)) : 0;
  if (kind == kNpcEnemy) return GetEnemyDataFile().IsReady() ? IntResult(CreateEnemyById(id, bits, &block)) : 0;
  return 0;
}

// Takes the NPC away but, unlike DeleteNpc, does not ask for the person to be deleted.
uint64_t UnregisterNpc(ScriptCall* c) {
  if (NpcHandle npc = PersonNpc(c)) {
    // The AI is switched off while the handle is still valid; after the release there is nothing
    // left to address.
    NpcSetAiEnabled(npc, false, false);
    NpcRelease(&npc);
  }
  return 0;
}

uint64_t SetNpcString(ScriptCall* c) {
  PersonNpc(c);
  return 0;
}

// get_npc_field_area_data (selector, area): 1 the area's first enemy
// entry, 2 its entry count (-1 for an area not indexed).
uint64_t GetNpcFieldAreaData(ScriptCall* c) {
  const EnemyDataFile& f = GetEnemyDataFile();
  if (!f.IsReady()) return 0;
  switch (IntArg(c, 0)) {
    // FindIndexA gives the start of the area's run of entries and FindIndexB its length, not its
    // end. An area with start 10 and count 3 covers entries 10, 11 and 12, as FieldAreaHasEnemies
    // walks them.
    case 1: return IntResult(f.FindIndexA(IntArg(c, 1)));
    case 2: return IntResult(f.FindIndexB(IntArg(c, 1)));
    default: return 0;
  }
}

// Commands kept in the table for old scripts: they do nothing.
uint64_t NoEffect(ScriptCall*) { return 0; }

// ---- file data ------------------------------------------------------------------

// What get_npc_file_data reads: a number, or a text of the file; `found`
// false for a missing row or an unlisted selector.
struct FileValue {
  // Keeps a stored 0 apart from a missing field: GetNpcFileData writes the first out and answers
  // 1, and for the second writes nothing and answers 0.
  bool found = false;
  uint64_t value = 0;
  const char* text = nullptr;
};
// Widens to 64 bits and keeps the sign of signed fields: -1 from a signed field becomes all ones,
// while an unsigned 32-bit field with all bits set stays 4294967295.
FileValue Number(int64_t v) { return {true, uint64_t(v), nullptr}; }
template <typename File>
FileValue TextOf(const File& f, uint64_t offset) {
  // Offset 0 means that the row has no text. The field still counts as found, and since the text
  // is null the script receives the number 0 in place of a text address.
  return {true, 0, offset ? f.GetString(offset) : nullptr};
}

FileValue PersonEntryValue(const NpcDataFile& f, FieldRow e, int32_t selector) {
  switch (selector) {
    case 1: return Number(e.I32(0));
    case 2: return TextOf(f, e.U64(4));
    case 3: return Number(e.U32(16));
    case 4: return Number(e.I32(20));
    default: return {};
  }
}

// Selectors from 1001 up are a person variant's fields in row order. The numbering is particular
// to this kind of row: 1013 is a text here but a number in EnemyVariantValue.
FileValue PersonVariantValue(const NpcDataFile& f, FieldRow v, int32_t selector) {
  switch (selector) {
    case 1001: return Number(v.U32(0));
    case 1002: return Number(v.U32(4));
    case 1003: return TextOf(f, v.U64(8));
    case 1004:
    case 1005:
    // Three consecutive 32-bit fields starting at byte 16; selector 1005, for example, reads byte
    // 20.
    case 1006: return Number(v.I32(16 + 4 * size_t(selector - 1004)));
    case 1007: return Number(v.U32(28));
    case 1008: return Number(v.I16(32));
    case 1009: return Number(v.U16(34));
    case 1010: return Number(v.U16(36));
    case 1011: return Number(v.U16(38));
    case 1012: return Number(v.I32(40));
    case 1013: return TextOf(f, v.U64(44));
    case 1014: return TextOf(f, v.U64(52));
    default: return {};
  }
}

FileValue MessageListValue(FieldRow l, int32_t selector) {
  switch (selector) {
    case 1: return Number(l.I32(0));
    case 2: return Number(l.U32(8));
    case 3: return Number(l.U32(12));
    default: return {};
  }
}

FileValue MessageValue(const NpcMessageFile& f, FieldRow m, int32_t selector) {
  switch (selector) {
    case 1001: return Number(m.U32(0));
    case 1002: return Number(m.U32(4));
    case 1003: return Number(m.U32(8));
    case 1004: return Number(m.U32(12));
    case 1005:
    case 1006:
    case 1007:
    // Four single bytes in a row, so selector 1007 reads byte 18.
    case 1008: return Number(m.U8(16 + size_t(selector - 1005)));
    case 1009: return Number(m.I16(20));
    case 1010: return Number(m.I16(22));
    case 1011: return Number(m.U8(24));
    case 1012: return Number(m.U8(25));
    case 1013: return Number(m.I32(28));
    case 1014: return TextOf(f, m.U64(32));
    case 1015: return TextOf(f, m.U64(40));
    default: return {};
  }
}

FileValue EnemyEntryValue(const EnemyDataFile& f, FieldRow e, int32_t selector) {
  switch (selector) {
    case 1: return Number(e.I32(0));
    case 2: return TextOf(f, e.U64(4));
    case 3: return Number(e.U32(16));
    case 4: return Number(e.I32(20));
    case 5: return Number(e.I32(24));
    default: return {};
  }
}

// The special-symbol answer: bit 0x80, or a symbol name table 0 of the
// manage file matches while bit 0x100 is clear.
bool IsSpecialSymbol(const EnemyDataFile& f, FieldRow v) {
  const uint32_t bits = v.U32(28);
  // Bit 0x80 is tested first and wins when both bits are set: 0x180 answers true. Bit 0x100 alone
  // answers false without looking at the symbol name.
  if (bits & 0x80) return true;
  if (bits & 0x100) return false;
  return bool(FindFlyingRow(GetEnemyManageFile(), f.GetString(v.U64(8))));
}

FileValue EnemyVariantValue(const EnemyDataFile& f, FieldRow v, int32_t selector) {
  switch (selector) {
    case 1001: return Number(v.U32(0));
    case 1002: return Number(v.U32(4));
    case 1003: return TextOf(f, v.U64(8));
    case 1004:
    case 1005:
    case 1006: return Number(v.I32(16 + 4 * size_t(selector - 1004)));
    case 1007: return Number(v.U32(28));
    case 1008: return Number(v.I16(32));
    case 1009: return Number(v.I16(34));
    case 1010: return Number(v.U16(36));
    case 1011: return Number(v.I16(38));
    case 1012: return Number(v.I16(40));
    case 1013: return Number(v.U16(42));
    case 1014: return Number(v.I32(44));
    case 1015: return Number(v.I32(48));
    case 1016: return Number(v.I32(52));
    case 1017: return TextOf(f, v.U64(56));
    case 1018: return TextOf(f, v.U64(64));
    case 1019: return Number(IsSpecialSymbol(f, v) ? 1 : 0);
    // The top bit of byte 28 is bit 0x80 of the little-endian flag word read by selector 1007.
    // This is the stored bit alone, so it can be 0 while selector 1019 answers 1 because of the
    // symbol's name.
    case 1020: return Number((v.U8(28) >> 7) & 1);
    default: return {};
  }
}

enum class EntryBy { kIndex, kId, kLabel };

// One field of an entry (selectors below 1001) or of its variant `j`.
FileValue ReadFileData(int32_t source, int32_t selector, EntryBy by, int32_t key, const char* label, int32_t j) {
  const bool ofVariant = selector >= 1001;
  switch (source) {
    case 1: {
      const NpcDataFile& f = GetNpcDataFile();
      if (!f.IsReady()) return {};
      const FieldRow e = by == EntryBy::kIndex ? f.GetEntry(key)
                         : by == EntryBy::kId  ? f.FindById(key)
                                               : f.FindByName(label);
      if (!e) return {};
      if (!ofVariant) return PersonEntryValue(f, e, selector);
      // The variant is fetched by the id in the entry's first field and not by `key`, which may be
      // an index or, for a label lookup, unrelated to the entry.
      const FieldRow v = f.GetSubEntry(e.I32(0), j);
      return v ? PersonVariantValue(f, v, selector) : FileValue{};
    }
    case 2: {
      const NpcMessageFile& f = GetNpcMessageFile();
      // Message lists have no lookup by label here, so command 902 finds nothing for source 2.
      if (!f.IsReady() || by == EntryBy::kLabel) return {};
      const FieldRow l = by == EntryBy::kIndex ? f.GetList(key) : f.FindById(key);
      if (!l) return {};
      if (!ofVariant) return MessageListValue(l, selector);
      const FieldRow m = f.GetMessage(l.I32(0), j);
      return m ? MessageValue(f, m, selector) : FileValue{};
    }
    case 3: {
      const EnemyDataFile& f = GetEnemyDataFile();
      if (!f.IsReady()) return {};
      const FieldRow e = by == EntryBy::kIndex ? f.GetEntry(key)
                         : by == EntryBy::kId  ? f.FindById(key)
                                               : f.FindByName(label);
      if (!e) return {};
      if (!ofVariant) return EnemyEntryValue(f, e, selector);
      // The enemy file has two lookups: GetSubEntryById takes an entry id, as here, while
      // GetSubEntry takes an entry index, as in FieldAreaHasEnemies. Swapping them would read
      // another enemy's variant.
      const FieldRow v = f.GetSubEntryById(e.I32(0), j);
      return v ? EnemyVariantValue(f, v, selector) : FileValue{};
    }
    default: return {};
  }
}

// get_npc_file_data (884), _by_id (885), _by_label (902): source, selector,
// entry, variant number, out.
uint64_t GetNpcFileData(ScriptCall* c) {
  // Three commands share this body, and the id the script called decides how argument 2 is read:
  // as an index for 884, an id for 885 and a label otherwise.
  const EntryBy by = c->id == 884 ? EntryBy::kIndex : c->id == 885 ? EntryBy::kId : EntryBy::kLabel;
  const char* label = by == EntryBy::kLabel ? TextArg(c, 2) : nullptr;
  if (by == EntryBy::kLabel && label == nullptr) return 0;
  const FileValue v = ReadFileData(IntArg(c, 0), IntArg(c, 1), by, IntArg(c, 2), label, IntArg(c, 3));
  if (!v.found) return 0;
  const uint64_t out = PointerArg(c, 4);
  // A null output pointer turns the command into a test of whether the field exists; nothing is
  // written.
  if (out == 0) return 1;
  // The output is eight bytes for each selector, even where the file field is a single byte, so
  // the script must provide room for a full 64-bit value.
  uint8_t* p = script::commands::Writable(c, out, 8);
  if (p == nullptr) return 0;
  // A text goes out as a copy the caller may read: the file's own bytes go
  // with the file when the map changes.
  const uint64_t value = v.text != nullptr ? TextResult(c, v.text) : v.value;
  std::memcpy(p, &value, 8);
  return 1;
}

// ---- map objects ------------------------------------------------------------------

// The map's own map-object file first, then the common one.
const MapObjectFile* MapObjectFileOf(const char* name) {
  // Lets callers hand over a text argument without testing it first: a null name simply finds no
  // file. Past a successful lookup the name is therefore known to be non-null.
  if (name == nullptr) return nullptr;
  if (GetMapObjectFile2().IsReady() && GetMapObjectFile2().HasName(name)) return &GetMapObjectFile2();
  if (GetMapObjectFile().IsReady() && GetMapObjectFile().HasName(name)) return &GetMapObjectFile();
  return nullptr;
}

// Reads one property of a named map object. Selector 1 gives the flags, 2 to 4 the position, and
// then come three groups of four, one selector per slot: presence, kind and value. An unknown
// object or selector answers 0.
uint64_t GetMapObjectParam(ScriptCall* c) {
  const char* name = TextArg(c, 0);
  const MapObjectFile* f = MapObjectFileOf(name);
  if (f == nullptr) return 0;
  const int32_t selector = IntArg(c, 1);
  if (selector == 1) return UIntResult(f->GetFlags(name));
  if (selector >= 2 && selector <= 4) {
    const uint8_t* p = f->FindPlacement(name);
    // The coordinate loses its fraction toward zero: 12.9 gives 12 and -12.9 gives -12.
    // GetMapObjectPos hands out the unrounded floats.
    return p ? IntResult(int32_t(base::LoadF32LE(p + 4 * (selector - 2)))) : 0;
  }
  if (selector >= 5 && selector <= 8) return BoolResult(f->GetSlotKind(name, selector - 5) != 0);
  if (selector >= 9 && selector <= 12) {
    const int32_t kind = f->GetSlotKind(name, selector - 9);
    // Kinds 1 and 2 both answer 1, and higher kinds move down by one to close the gap: 3 answers
    // 2. An empty slot stays 0.
    return IntResult(kind > 1 ? kind - 1 : kind);
  }
  if (selector >= 13 && selector <= 16) {
    const int32_t kind = f->GetSlotKind(name, selector - 13);
    uint32_t v = 0;
    // Just kinds 1 and 2 are read as having a value. A 0 can be a stored value, another kind or a
    // failed read, so a script that cares asks for the kind too.
    if ((kind == 1 || kind == 2) && f->ReadSlotValue(name, selector - 13, &v)) return UIntResult(v);
    return 0;
  }
  return 0;
}

// Copies the object's three floats, twelve bytes, unchanged to the script. The output is left
// untouched unless the object is found and the whole range is writable.
uint64_t GetMapObjectPos(ScriptCall* c) {
  const char* name = TextArg(c, 0);
  const uint64_t out = PointerArg(c, 1);
  const MapObjectFile* f = MapObjectFileOf(name);
  const uint8_t* p = f ? f->FindPlacement(name) : nullptr;
  if (out == 0 || p == nullptr) return 0;
  uint8_t* dst = script::commands::Writable(c, out, 12);
  if (dst == nullptr) return 0;
  std::memcpy(dst, p, 12);
  return 1;
}

uint64_t IsMapObject(ScriptCall* c) { return BoolResult(MapObjectFileOf(TextArg(c, 0)) != nullptr); }

// get_npc_param (person, script channel), set_npc_param (person, channel,
// value).
uint64_t GetNpcParam(ScriptCall* c) {
  const NpcHandle npc = PersonNpc(c);
  return npc ? IntResult(NpcGetScriptChannel(npc, IntArg(c, 1))) : 0;
}
uint64_t SetNpcParam(ScriptCall* c) {
  if (const NpcHandle npc = PersonNpc(c)) NpcSetScriptChannel(npc, IntArg(c, 1), IntArg(c, 2));
  return 0;
}

// get_npc_string (person, slot): the current talk message's strings.
uint64_t GetNpcString(ScriptCall* c) {
  const NpcHandle npc = PersonNpc(c);
  const int32_t slot = IntArg(c, 1);
  if (npc == 0 || (slot != 1 && slot != 2)) return 0;
  // A copy the caller may read, as for every text result: the message
  // file's bytes go when the map changes.
  const char* text = NpcGetString(npc, slot);
  return text != nullptr ? TextResult(c, text) : 0;
}

// ---- order blocks -----------------------------------------------------------------

int32_t BlockI32(const uint8_t* b, size_t at) {
  // Copied byte by byte because `b + at` comes from a script-supplied address and need not be
  // aligned for a direct read.
  int32_t v;
  std::memcpy(&v, b + at, 4);
  return v;
}
uint64_t BlockU64(const uint8_t* b, size_t at) {
  uint64_t v;
  std::memcpy(&v, b + at, 8);
  return v;
}

// The counterpart of PersonNpc for orders whose person id is in the first four bytes of the block.
// The caller must already have made those bytes readable.
NpcHandle BlockNpc(const uint8_t* b) {
  const NpcHandle npc = FindNpcByPersonId(BlockI32(b, 0));
  return NpcIsValid(npc) ? npc : 0;
}

// {int32 person, pointer to points, int32 count, 64-bit loop}.
uint64_t OrderPath(const ScriptCall* c, uint64_t block) {
  // The 64-bit members lie on multiples of eight: person at 0, pointer at 8, count at 16 and loop
  // at 24, which makes 32 bytes with the gaps.
  const uint8_t* b = Readable(c, block, 32);
  if (b == nullptr) return 0;
  const NpcHandle npc = BlockNpc(b);
  const int32_t count = BlockI32(b, 16);
  // The count must be known to be positive before the next step; a negative one would turn into an
  // enormous unsigned size there and in the vector.
  if (npc == 0 || count <= 0) return 0;
  // Checking the whole range before allocating keeps the vector no larger than what the script's
  // memory can supply. Three points, for example, need 36 readable bytes.
  const uint8_t* p = Readable(c, BlockU64(b, 8), uint64_t(count) * 12);
  if (p == nullptr) return 0;
  std::vector<Vec3> points(static_cast<size_t>(count));
  std::memcpy(points.data(), p, size_t(count) * 12);
  return BoolResult(NpcSetPath(npc, points.data(), count, BlockU64(b, 24) != 0));
}

// {int32 person, pointer to a point or null, 64-bit radius}.
uint64_t OrderMoveArea(const ScriptCall* c, uint64_t block) {
  const uint8_t* b = Readable(c, block, 24);
  if (b == nullptr) return 0;
  const NpcHandle npc = BlockNpc(b);
  if (npc == 0) return 0;
  Vec3 centre{};
  // Without a point the area is centred on where the NPC's character stands at the time of the
  // order; if that position cannot be had, the order fails before any area is created.
  if (const uint64_t at = BlockU64(b, 8)) {
    const uint8_t* p = Readable(c, at, 12);
    if (p == nullptr) return 0;
    std::memcpy(&centre, p, 12);
  } else {
    const CharaHandle chara = NpcGetChara(npc);
    if (!GetCharaPosition(&chara, &centre, -1)) return 0;
  }
  uint64_t area = 0;
  if (!AiAreaCreate(&area)) return 0;
  // If the sector cannot be set, the NPC is never given the area. After either failure this
  // function still holds the area and must release it; after success it must not, since the NPC
  // now uses it.
  if (!AiAreaSetSector(area, &centre, float(int64_t(BlockU64(b, 16))), 0.0f) || !NpcSetMoveArea(npc, area, true)) {
    AiAreaRelease(&area);
    return 0;
  }
  return 1;
}

}  // namespace

// Does the same as RegisterAiEx with type 1 or 2. It stands outside the unnamed namespace so that
// other source files can link to it.
uint64_t ScriptRegisterAi(ScriptCall* c) { return CreateFor(IntArg(c, 0), kNpcPerson, 0); }

namespace {

// The files the environment selectors ask about, in their order: NPC data,
// NPC messages, enemy data, the map's own map objects, treasure boxes,
// search points.
const AIFileBase* EnvFile(int which) {
  switch (which) {
    case 0: return &GetNpcDataFile();
    case 1: return &GetNpcMessageFile();
    case 2: return &GetEnemyDataFile();
    case 3: return &GetMapObjectFile2();
    case 4: return &GetTreasureBoxFile();
    case 5: return &GetSearchBoxFile();
    default: return nullptr;
  }
}

// Readiness comes first: a file that is not ready answers false here whatever its busy state. A
// false answer therefore does not mean that the file can be used; EnvReady tells that.
bool EnvBusy(int which) {
  const AIFileBase* f = EnvFile(which);
  return f && f->IsReady() && f->IsBusy();
}

bool EnvReady(int which) {
  const AIFileBase* f = EnvFile(which);
  return f && f->IsReady();
}

}  // namespace

namespace {

// Supplies the player's field area. While it is null, FieldAreaHasEnemies answers false, so
// SetNpcFieldAreaQuery has to be called before selector 32 can find anything.
int32_t (*gFieldArea)() = nullptr;

// On the world map: an enemy entry of the player's field area has a
// variant whose story range holds the story progress.
bool FieldAreaHasEnemies() {
  const EnemyDataFile& f = GetEnemyDataFile();
  if (!GetSystemFlag(kFlagWorldMap) || gFieldArea == nullptr || !f.IsReady()) return false;
  const int32_t area = gFieldArea();
  const int32_t first = f.FindIndexA(area), count = f.FindIndexB(area);
  if (first < 0 || count <= 0) return false;
  const uint32_t progress = uint32_t(GetStoryValue());
  for (int32_t i = first; i < first + count; ++i)
    for (int32_t j = 0;; ++j) {
      // Here the lookup takes the entry index `i`, not an id. Variants are numbered from 0 without
      // gaps, and the first missing one ends the search of this entry.
      const FieldRow v = f.GetSubEntry(i, j);
      if (!v) break;
      // Both ends belong to the range: a variant for 100 to 200 matches at 100 and at 200 but not
      // at 201. One match is enough to stop.
      if (v.U32(0) <= progress && progress <= v.U32(4)) return true;
    }
  return false;
}

}  // namespace

void SetNpcFieldAreaQuery(int32_t (*fieldArea)()) { gFieldArea = fieldArea; }

// The reading side of SetNpcEnv, which also reports file states and counts. An unlisted selector
// answers 0.
uint64_t ScriptNpcEnv(ScriptCall* c) {
  const int32_t selector = IntArg(c, 0);
  // 8-13 ask whether a ready file is busy (search points before treasure
  // boxes), 26-31 whether it is ready (treasure boxes first).
  if (selector >= 8 && selector <= 13) {
    // Selector 12 has position 4 and so asks about file 5, the search points, while selector 30
    // asks EnvReady about file 4, the treasure boxes. Renumbering EnvFile would shift both groups.
    static const int kBusyOrder[6] = {0, 1, 2, 3, 5, 4};
    return BoolResult(EnvBusy(kBusyOrder[selector - 8]));
  }
  if (selector >= 26 && selector <= 31) return BoolResult(EnvReady(selector - 26));
  switch (selector) {
    case 1: return BoolResult(IsNpcPackLoading());
    // A count of 0 can mean an empty file or one that is not ready; selectors 26, 27 and 28 tell
    // these apart for the three counted files.
    case 2: return GetNpcDataFile().IsReady() ? GetNpcDataFile().GetCount() : 0;
    case 3: return GetNpcMessageFile().IsReady() ? GetNpcMessageFile().GetCount() : 0;
    case 4: return GetEnemyDataFile().IsReady() ? GetEnemyDataFile().GetCount() : 0;
    case 5: return GetNpcCount(-1);
    case 6: return GetNpcCount(kNpcPerson);
    case 7: return GetNpcCount(kNpcEnemy);
    case 14: return BoolResult(GetNpcSwitch(3));
    case 24: return BoolResult(GetNpcSwitch(4));
    case 25: return BoolResult(GetNpcSwitch(5));
    case 32: return BoolResult(FieldAreaHasEnemies());
    default: return 0;
  }
}

// Runs one order with a parameter block. Each order checks the block for the size it needs, and
// orders 2 and 3 never look at it, so they work with a null pointer too.
uint64_t ScriptOrderNpcCommand(ScriptCall* c) {
  const int32_t order = IntArg(c, 0);
  const uint64_t block = PointerArg(c, 1);
  switch (order) {
    case 1: {
      const uint8_t* b = Readable(c, block, 8);
      if (b == nullptr) return 0;
      const int32_t kind = BlockI32(b, 0);
      // Kinds of 2 and above are ignored, while negative ones go through, so a block can also name
      // -1 as SetNpcEnv does. The answer is 0 in each case.
      if (kind < 2) NpcSetAllDormant(BlockI32(b, 4) != 0, kind);
      return 0;
    }
    case 2: {
      StandbyContext game;
      game.areaValue = uint32_t(GetGameData().GetPartyDataValue());
      const char* map = GetCurrentMapName();
      // A missing map name is replaced by an empty one, so the context is never filled from a null
      // pointer.
      game.mapName = map ? map : "";
      RecordStandbyEnemies(game);
      return 0;
    }
    case 3: ResetPersonSaveBlock(); return 0;
    case 4: {
      // {int32 person, int32 on}: a conversation started or ended.
      const uint8_t* b = Readable(c, block, 8);
      // The block is tested before its person id is read, so an unreadable block and a person
      // without an NPC end the same way, with 0.
      const NpcHandle npc = b ? BlockNpc(b) : 0;
      if (npc == 0) return 0;
      return BoolResult(BlockI32(b, 4) != 0 ? NpcBeginConversation(npc) : NpcEndConversation(npc));
    }
    case 5: return OrderPath(c, block);
    case 6: return OrderMoveArea(c, block);
    default: return 0;
  }
}

// Binds script command ids to their functions. Where one function serves several ids it tells them
// apart by the id in the call, so renumbering 816, 939, 884, 885 or 902 also means changing
// CreateNpcCommand or GetNpcFileData.
void RegisterNpcScriptCommands() {
  using script::RegisterCommand;
  RegisterCommand(208, ScriptRegisterAi);
  RegisterCommand(209, UnregisterAi);
  RegisterCommand(210, IsEnableAi);
  RegisterCommand(211, SetEnableAi);
  RegisterCommand(212, SetEnableAiAll);
  RegisterCommand(310, SetVoiceAi);
  RegisterCommand(414, RegisterAiEx);
  RegisterCommand(415, IsAi);
  RegisterCommand(416, IsEnableAllAi);
  RegisterCommand(817, DeleteNpc);
  RegisterCommand(818, ScriptNpcEnv);
  RegisterCommand(819, SetNpcEnv);
  RegisterCommand(830, ScriptOrderNpcCommand);
  RegisterCommand(834, SetNpcString);
  RegisterCommand(838, IsNpc);
  RegisterCommand(883, EnumNpcCharaNo);
  RegisterCommand(890, GetNpcFieldAreaData);
  RegisterCommand(901, RegisterNpcCommand);
  RegisterCommand(903, UnregisterNpc);
  RegisterCommand(816, CreateNpcCommand);
  RegisterCommand(889, CreateNpcByIdEx);
  RegisterCommand(939, CreateNpcCommand);
  RegisterCommand(884, GetNpcFileData);
  RegisterCommand(885, GetNpcFileData);
  RegisterCommand(902, GetNpcFileData);
  RegisterCommand(269, GetMapObjectParam);
  RegisterCommand(270, GetMapObjectPos);
  RegisterCommand(837, IsMapObject);
  RegisterCommand(833, GetNpcString);
  RegisterCommand(820, GetNpcParam);
  RegisterCommand(821, SetNpcParam);
  // An id that is given a real function must be taken out of this list, because the loop runs
  // after the registrations above and would register NoEffect for it as well.
  for (int id : {219, 220, 221, 222, 223, 224, 225, 227, 239, 243, 244, 245, 249, 250, 251, 252, 253,
                 254, 265, 266, 267, 268, 305, 306, 307, 308, 309, 336, 417, 418, 419, 776, 777})
    RegisterCommand(id, NoEffect);
}
