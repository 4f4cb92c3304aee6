// The effect script commands.
#include "field/object/effect_commands.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "engine/math.h"
#include "engine/task.h"
#include "field/map/field_chara_pack.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "field/object/borrowed_kinds.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/object/model_kinds.h"
#include "field/object/parts_params.h"
#include "field/object/polygon_kinds.h"
#include "field/object/scene_objects.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_struct.h"

namespace {

using namespace script::commands;

// These numbers pick the record layout for StructScriptSize and the mapping calls, so each must
// match the native type its command casts to.
constexpr uint32_t kStructEffectParam = 0;
constexpr uint32_t kStructEffectCalc = 1;
constexpr uint32_t kStructTextBlock = 6;
constexpr size_t kGroupNameSize = 128;
constexpr size_t kGadgetRequestNameSize = 96;

// ---- reaching script memory ----

bool Native(const ScriptCall* c) { return c->drema == nullptr && c->script == nullptr; }

// The owner goes along with each mapping call; a caller without a context has none.
const void* OwnerOf(const ScriptCall* c) {
  const DremaContext* x = CallContext(c);
  return x ? static_cast<const void*>(x->owner) : nullptr;
}

// The scene-object handle in the variable argument k names (0 when the
// variable lies outside the caller's memory).
uint64_t HandleArg(const ScriptCall* c, int k) {
  // The argument is the address of the variable, not the handle. Byte order follows where the
  // variable lies: big-endian inside a script image, little-endian elsewhere.
  const uint64_t address = PointerArg(c, k);
  const uint8_t* p = address ? Readable(c, address, 8) : nullptr;
  if (!p) return 0;
  return InImage(c, address) ? base::LoadU64BE(p) : base::LoadU64LE(p);
}

// Writes a native copy's fields back to the script side of its mapping
// (the script reads them there, and the next mapping reads them again).
void MapBack(const ScriptCall* c, uint64_t address, uint32_t type) {
  // Goes byte by byte over the script-side size, so the whole record is covered without a list of
  // its fields.
  const bool big = InImage(c, address);
  const uint32_t size = script::drema::StructScriptSize(type);
  for (uint32_t off = 0; off < size; ++off) DremaStructRefresh(address + off, 1, big);
}

// The native copy of a script-side record of `type` at argument k (the
// record itself for a native caller); null outside the caller's memory or
// for a CScript caller.
uint8_t* MappedArg(const ScriptCall* c, int k, uint32_t type, uint64_t* address) {
  *address = PointerArg(c, k);
  // The address is stored before any return, because callers pass it on to MapBack after changing
  // the copy.
  if (*address == 0) return nullptr;
  if (Native(c)) return reinterpret_cast<uint8_t*>(*address);
  if (!c->drema || !Readable(c, *address, script::drema::StructScriptSize(type))) return nullptr;
  return reinterpret_cast<uint8_t*>(DremaMapStruct(OwnerOf(c), *address, type, 1, CallContext(c)));
}

// A script's pointer to a native record (a script address or handle of an
// effect object's placement, get_effect_arg's result): in the caller's
// memory, or the placement of a live effect object.
EffectArg* ArgRecord(const ScriptCall* c, int k) {
  const uint64_t address = PointerArg(c, k);
  if (address == 0) return nullptr;
  if (Native(c)) return reinterpret_cast<EffectArg*>(address);
  EffectIterator it;
  // A script's address is only compared with the placements of the live effects and is not
  // followed itself. A stale or invented address matches none of them and yields null.
  for (EffectIteratorBegin(&it, 0); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it)) {
    EffectObjectRecord* r = EffectObjectGet(EffectIteratorHandle(&it));
    if (r && reinterpret_cast<uintptr_t>(&r->arg) == address) return &r->arg;
  }
  return nullptr;
}

// A native address handed to a script: a script-side copy of a native
// record of a mapped type.
uint64_t ScriptCopy(const ScriptCall* c, const void* native, uint32_t type) {
  // A missing record becomes 0 for native and script callers alike, so commands can pass a
  // lookup's result straight in.
  if (!native) return 0;
  if (Native(c)) return AddressResult(native);
  if (!c->drema) return 0;
  return DremaMapStructRef(OwnerOf(c), reinterpret_cast<uintptr_t>(native), type, 1, CallContext(c));
}

// `words` 32-bit words of script memory (big-endian inside an image), or
// false outside the caller's memory.
bool ReadWords(const ScriptCall* c, uint64_t address, void* out, size_t words) {
  // The whole range is checked before the first word is copied, so a failed read leaves `out` as
  // it was and callers keep their defaults.
  const uint8_t* p = address ? Readable(c, address, 4 * words) : nullptr;
  if (!p) return false;
  const bool big = InImage(c, address);
  auto* o = static_cast<uint8_t*>(out);
  for (size_t i = 0; i < words; ++i) {
    // Converts whole 32-bit words, which suits ints and floats. A 16-bit field in the first two
    // bytes of a big-endian word lands in the upper half of the native word, so CopyPartsDef reads
    // its draw priority again by itself.
    const uint32_t w = big ? base::LoadU32BE(p + 4 * i) : base::LoadU32LE(p + 4 * i);
    std::memcpy(o + 4 * i, &w, 4);
  }
  return true;
}

bool WriteWords(const ScriptCall* c, uint64_t address, const void* in, size_t words) {
  // An address of 0 or a range that is not fully writable stores nothing, so a record is not left
  // half written.
  uint8_t* p = address ? Writable(c, address, 4 * words) : nullptr;
  if (!p) return false;
  const bool big = InImage(c, address);
  const auto* w = static_cast<const uint8_t*>(in);
  for (size_t i = 0; i < words; ++i) {
    uint32_t v;
    std::memcpy(&v, w + 4 * i, 4);
    big ? base::StoreU32BE(p + 4 * i, v) : base::StoreU32LE(p + 4 * i, v);
  }
  return true;
}

// A pointer slot (8 bytes) of a script block. A script stores a handle in
// native order (the machine reverses only values that are no handle), any
// other value big-endian inside an image.
uint64_t ReadPointer(const ScriptCall* c, uint64_t address) {
  // The handle test has to come before any byte swap, since a handle sits in native order even
  // inside an image. Swapped first, it would no longer be recognised.
  const uint8_t* p = Readable(c, address, 8);
  if (!p) return 0;
  const uint64_t native = base::LoadU64LE(p);
  if (c->drema && script::drema::IsHandle(uint32_t(native))) return ResolveHandle(native);
  const uint64_t v = InImage(c, address) ? base::LoadU64BE(p) : native;
  return c->drema ? ResolveHandle(v) : v;
}

// ---- parts definitions made by scripts ----

struct ScriptPartsDef {
  // `def` points at the `common` and `polygon` beside it, and common.textureName at `texture`. A
  // filled block must therefore stay at its address; a copy would still point into the old one.
  EffectPartsDef def;
  EffectPartsCommon common;
  EffectPartsPolygon polygon;
  char texture[kSceneObjectNameSize];
};
// The blocks are reused in turn: after slot 63 comes slot 0. A definition returned by CopyPartsDef
// keeps its contents until the 64th copy after it.
constexpr int kScriptPartsDefs = 64;
ScriptPartsDef gPartsDefs[kScriptPartsDefs];
int gNextPartsDef = 0;

// Copies a script's parts definition (type, common block, polygon block,
// the texture name cut to its field) into the next block of the ring.
const EffectPartsDef* CopyPartsDef(const ScriptCall* c, uint64_t address) {
  // A native caller's definition is used in place. It takes no slot and its lifetime stays with
  // the caller.
  if (Native(c)) return reinterpret_cast<const EffectPartsDef*>(address);
  int32_t type = 0;
  // Checked before a slot is taken, so an unreadable definition does not push an older one out of
  // the ring.
  if (!ReadWords(c, address, &type, 1) || !Readable(c, address, sizeof(EffectPartsDef))) return nullptr;
  const uint64_t common = ReadPointer(c, address + offsetof(EffectPartsDef, common));
  const uint64_t polygon = ReadPointer(c, address + offsetof(EffectPartsDef, polygon));
  ScriptPartsDef& d = gPartsDefs[gNextPartsDef];
  gNextPartsDef = (gNextPartsDef + 1) % kScriptPartsDefs;
  // Clearing leaves def.common and def.polygon null. Each is set only after its block was read, so
  // a missing or unreadable block stays null instead of passing as defaults.
  d = ScriptPartsDef{};
  d.def.type = type;
  InitEffectPartsCommon(&d.common);
  InitEffectPartsPolygon(&d.polygon);
  // The word copy starts behind the name pointer. That is an 8-byte slot which may hold a handle,
  // so it goes through ReadPointer below.
  constexpr size_t kAfterName = offsetof(EffectPartsCommon, objectFlags);
  if (common && ReadWords(c, common + kAfterName, &d.common.objectFlags, (sizeof d.common - kAfterName) / 4)) {
    d.def.common = &d.common;
    // The draw priority is a 16-bit field inside its word.
    const uint64_t at = common + offsetof(EffectPartsCommon, drawPriority);
    if (const uint8_t* q = Readable(c, at, 2))
      d.common.drawPriority = int16_t(InImage(c, at) ? base::LoadU16BE(q) : base::LoadU16LE(q));
    size_t len = 0;
    const char* name = Text(c, ReadPointer(c, common), &len);
    // Without readable text the name ends up null, whatever the defaults or the last user of the
    // slot held.
    d.common.textureName = nullptr;
    if (name) {
      // Text comes with a length, which bounds the copy; a longer name is cut to fit with its
      // terminator.
      std::snprintf(d.texture, sizeof d.texture, "%.*s", int(len), name);
      d.common.textureName = d.texture;
    }
  }
  if (polygon && ReadWords(c, polygon, &d.polygon, sizeof d.polygon / 4)) d.def.polygon = &d.polygon;
  return &d.def;
}

// ---- the commands ----

uint64_t InitEffectParamCommand(ScriptCall* c) {
  uint64_t address = 0;
  auto* p = reinterpret_cast<EffectParam*>(MappedArg(c, 0, kStructEffectParam, &address));
  if (!p) return 0;
  // The kind is cut to its low 8 bits, so 257 selects kind 1.
  InitEffectParamsForKind(p, int(uint8_t(IntArg(c, 1))));
  // A script works on its own bytes, not on the native copy, so without this step it would not see
  // the defaults.
  if (!Native(c)) MapBack(c, address, kStructEffectParam);
  return 0;
}

uint64_t InitEffectCalcCommand(ScriptCall* c) {
  uint64_t address = 0;
  auto* calc = reinterpret_cast<EffectCalc*>(MappedArg(c, 0, kStructEffectCalc, &address));
  if (!calc) return 0;
  // The target is kept as a plain address. EvaluateEffectCalc decides at each run whether it is
  // native or script memory, or neither.
  InitEffectCalc(calc, IntArg(c, 1), reinterpret_cast<float*>(PointerArg(c, 2)));
  if (!Native(c)) MapBack(c, address, kStructEffectCalc);
  return 0;
}

// Serves two commands: 23 overwrites position and colour with the effect's, 24 combines them. With
// 24, position 5 and placement 10 give 15, and colour 0.5 times 0.5 gives 0.25. Only the matrix's
// translation row is used; its rotation and scale are ignored.
uint64_t EffectArgCommand(ScriptCall* c) {
  uint64_t address = 0;
  auto* p = reinterpret_cast<EffectParam*>(MappedArg(c, 0, kStructEffectParam, &address));
  const EffectArg* a = ArgRecord(c, 1);
  if (!p || !a) return 0;
  for (int i = 0; i < 3; ++i) {
    if (c->id == 23)
      p->position[i] = a->matrix.m[3][i];
    else
      p->position[i] += a->matrix.m[3][i];
  }
  for (int i = 0; i < 4; ++i) {
    if (c->id == 23)
      p->colour[i] = a->colour[i];
    else
      p->colour[i] *= a->colour[i];
  }
  if (!Native(c)) MapBack(c, address, kStructEffectParam);
  return 0;
}

uint64_t GetEffectParamCommand(ScriptCall* c) {
  const uint64_t h = HandleArg(c, 0);
  // An inactive handle gives the script 0, so it can test the result before using it.
  if (!SceneObjectIsActive(h)) return 0;
  return ScriptCopy(c, SceneObjectGetParams(h), kStructEffectParam);
}

uint64_t IsEffectCommand(ScriptCall* c) { return BoolResult(SceneObjectIsActive(HandleArg(c, 0))); }

uint64_t GetEffectTimeCommand(ScriptCall* c) { return FloatResult(SceneObjectGetTime(HandleArg(c, 0))); }

uint64_t DestroyEffectCommand(ScriptCall* c) {
  uint64_t h = HandleArg(c, 0);
  if (!SceneObjectIsActive(h)) return 0;
  // Does not wait for the release to finish. Only the local handle is passed, so the script's
  // variable keeps its value; IsEffectCommand tells whether the object is still active.
  SceneObjectRelease(&h, false);
  return 0;
}

// -1 stands for an inactive object and matches no kind, so callers that compare kinds need no
// separate test for a dead handle.
int KindOf(uint64_t handle) {
  const EffectParam* p = SceneObjectIsActive(handle) ? SceneObjectGetParams(handle) : nullptr;
  return p ? p->kind : -1;
}

uint64_t GetEffectTotalTimeCommand(ScriptCall* c) {
  const uint64_t h = HandleArg(c, 0);
  const int kind = KindOf(h);
  // Kind 1 lengths are divided by 1000, so 2500 becomes 2.5. Kind 4 returns its end frame
  // unscaled, and other kinds return 0.
  if (kind == 1) return FloatResult(SceneObjectGetMotionLength(h) / 1000.0f);
  if (kind == 4) return FloatResult(SceneObjectGetModelEndFrame(h));
  return FloatResult(0.0f);
}

// Kinds 1 and 4 keep their materials in different places. Null covers a dead handle, another kind,
// and a model whose instance does not exist yet.
MaterialAnimSet* MaterialsOf(uint64_t handle) {
  const int kind = KindOf(handle);
  if (kind == 1) {
    ModelInstance* i = SceneObjectGetModelInstance(handle);
    return i ? &i->materials : nullptr;
  }
  CSysModelObj* obj = nullptr;
  if (kind == 4 && SceneObjectGetModelObj(&obj, handle) && obj->instance()) return &obj->instance()->materials;
  return nullptr;
}

uint64_t ReplaceEffectTextureCommand(ScriptCall* c) {
  const uint64_t h = HandleArg(c, 0);
  MaterialAnimSet* set = MaterialsOf(h);
  const char* target = TextArg(c, 1);
  const char* name = TextArg(c, 2);
  // Returns 0, the same answer as when no texture matched.
  if (!set || !target || !name) return 0;
  return IntResult(ReplaceMaterialTextures(set, target, name));
}

uint64_t SetEffectSceneTimeCommand(ScriptCall* c) {
  const uint64_t h = HandleArg(c, 0);
  const float seconds = FloatArg(c, 1);
  const int kind = KindOf(h);
  if (kind == 1) SceneObjectSetMotionTime(h, seconds);
  // Kind 4 takes the number as a frame, without scaling.
  if (kind == 4) SceneObjectSetModelFrame(h, seconds);
  return 0;
}

uint64_t SetEffectSceneMotionCommand(ScriptCall* c) {
  const uint64_t h = HandleArg(c, 0);
  if (KindOf(h) != 1) return 0;
  size_t len = 0;
  const char* name = Text(c, PointerArg(c, 1), &len);
  char copy[kSceneObjectNameSize] = {};
  // The text is copied because its end is given by `len`, while SceneObjectSetMotion takes no
  // length. Missing text is passed on as null, which stays distinct from an empty name.
  if (name) std::snprintf(copy, sizeof copy, "%.*s", int(len), name);
  SceneObjectSetMotion(h, name ? copy : nullptr);
  return 0;
}

uint64_t GetEffectSceneTimeCommand(ScriptCall* c) {
  const uint64_t h = HandleArg(c, 0);
  const int kind = KindOf(h);
  if (kind == 1) return FloatResult(SceneObjectGetMotionTime(h));
  if (kind == 4) return FloatResult(SceneObjectGetModelFrame(h));
  return FloatResult(0.0f);
}

uint64_t SetParamFromPartsCommand(ScriptCall* c) {
  uint64_t address = 0;
  auto* p = reinterpret_cast<EffectParam*>(MappedArg(c, 0, kStructEffectParam, &address));
  const uint64_t defAddress = PointerArg(c, 1);
  // The parameter record is checked first, so a call that cannot store its result does not use up
  // a slot of the ring.
  const EffectPartsDef* def = p && defAddress ? CopyPartsDef(c, defAddress) : nullptr;
  if (!def) return 0;
  SetEffectParamFromParts(p, def);
  if (!Native(c)) MapBack(c, address, kStructEffectParam);
  return 0;
}

// Command 422 brings an integer and 423 a float. Both forms are passed on, as the parameter id
// decides which one counts: 2.5 through 423 gives the integer 2 and the float 2.5.
uint64_t SetPartsParamCommand(ScriptCall* c) {
  const uint64_t h = HandleArg(c, 0);
  const int32_t id = IntArg(c, 1);
  const bool isFloat = c->id == 423;
  const int32_t integer = isFloat ? SaturateToInt(FloatArg(c, 2)) : IntArg(c, 2);
  const float value = isFloat ? FloatArg(c, 2) : float(IntArg(c, 2));
  float vector[4] = {};
  const int32_t n = PartsParamVectorSize(id);
  // For a vector parameter the third argument is the address of its floats. The buffer holds four,
  // so PartsParamVectorSize must not return more. If the read fails, null is passed instead of
  // zeros.
  const bool haveVector = n > 0 && ReadWords(c, PointerArg(c, 2), vector, size_t(n));
  SetPartsParam(h, id, integer, haveVector ? vector : nullptr, value);
  return 0;
}

uint64_t GetPartsParamCommand(ScriptCall* c) {
  const double v = GetPartsParam(HandleArg(c, 0), IntArg(c, 1));
  // Command 425 returns the value as a float; 424 goes on to the integer conversion. A flag word
  // of 2147483648 keeps its bits there and reaches the script as -2147483648.
  if (c->id == 425) return FloatResult(float(v));
  // Unsigned flag words keep their 32 bits; floats are truncated and held
  // to the int range.
  if (v >= 0.0 && v < 4294967296.0) return IntResult(int32_t(uint32_t(v)));
  // Reached by negative values and those from 4294967296 up.
  return IntResult(SaturateToInt(v));
}

uint64_t InitPartsCommonCommand(ScriptCall* c) {
  const uint64_t address = PointerArg(c, 0);
  if (!address) return 0;
  EffectPartsCommon common;
  InitEffectPartsCommon(&common);
  if (Native(c)) {
    *reinterpret_cast<EffectPartsCommon*>(address) = common;
    return 0;
  }
  // The name pointer (8 bytes) is 0, then the words.
  constexpr size_t kAfterName = offsetof(EffectPartsCommon, objectFlags);
  // The whole block is checked before the first byte is stored, because the pointer and the words
  // are written in two steps.
  if (!Writable(c, address, sizeof common)) return 0;
  const uint8_t zero[kAfterName] = {};
  StoreBytes(c, address, zero, kAfterName);
  // Writes the remaining fields as 32-bit words in the script's byte order.
  WriteWords(c, address + kAfterName, &common.objectFlags, (sizeof common - kAfterName) / 4);
  return 0;
}

// The block is written as 32-bit words alone, so one WriteWords call does it. A field of another
// width added to EffectPartsPolygon would need its own handling here and in CopyPartsDef.
uint64_t InitPartsPolygonCommand(ScriptCall* c) {
  const uint64_t address = PointerArg(c, 0);
  if (!address) return 0;
  EffectPartsPolygon polygon;
  InitEffectPartsPolygon(&polygon);
  if (Native(c))
    *reinterpret_cast<EffectPartsPolygon*>(address) = polygon;
  else
    WriteWords(c, address, &polygon, sizeof polygon / 4);
  return 0;
}

// Text index 1 is the battle text; anything else the font text.
int TextIndex(const ScriptCall* c, int k) { return IntArg(c, k) == 1 ? 1 : 0; }

uint64_t GetTextBlockCommand(ScriptCall* c) {
  const uint64_t h = HandleArg(c, 0);
  // Only command 910 carries an index; 553 always means text 0.
  const int index = c->id == 910 ? TextIndex(c, 1) : 0;
  return ScriptCopy(c, SceneObjectGetTextBlock(h, index), kStructTextBlock);
}

uint64_t GetTextLengthCommand(ScriptCall* c) {
  const uint64_t h = HandleArg(c, 0);
  const bool ex = c->id == 911;
  // Command 911 has the index as an extra argument, which moves the two result addresses from
  // arguments 1 and 2 to 2 and 3.
  const int index = ex ? TextIndex(c, 1) : 0;
  float size[2] = {};
  // Without a text the script's variables are left as they were.
  if (!SceneObjectGetTextSize(h, index, &size[0], &size[1])) return 0;
  WriteWords(c, PointerArg(c, ex ? 2 : 1), &size[0], 1);
  WriteWords(c, PointerArg(c, ex ? 3 : 2), &size[1], 1);
  return 0;
}

uint64_t GetEffectCalcCommand(ScriptCall* c) {
  const uint64_t h = HandleArg(c, 0);
  const int32_t index = IntArg(c, 1);
  // The lock is held while the list is walked. What is found is the object's own copy of a calc,
  // not the creator's.
  SceneObjectRecord* r = SceneObjectIsActive(h) ? SceneObjectLock(h) : nullptr;
  if (!r) return 0;
  // Stays null for a negative index or one past the end of the list, and the script then gets 0.
  const EffectCalc* calc = nullptr;
  int32_t i = 0;
  for (EffectCalcBlock* b = r->calcHead; b && index >= 0; b = b->next, ++i)
    if (i == index) calc = &b->calc;
  MutexUnlock(&r->lock);
  return ScriptCopy(c, calc, kStructEffectCalc);
}

// ---- set_gadget ----

struct GadgetRequest {
  // A gadget waiting for its data: the effect already exists but is empty. The name is held as a
  // copy because the request outlives the command that made it.
  uint64_t effect;
  char name[kGadgetRequestNameSize];
};
// Lists the waiting requests. Each one belongs to its task, which takes it out of the list and
// deletes it.
std::vector<GadgetRequest*> gRequests;

bool AnyFieldPackLoading() {
  for (int i = 0; i < kFieldCharaPackCount; ++i)
    if (IsFieldCharaPackLoading(i)) return true;
  return false;
}

// The member's packed data: a registered character pack member, else an
// entry of the pack of the map under the player.
const void* FindGadgetData(const char* name, size_t* size) {
  // A character pack member wins over a map entry of the same name. `size` means something only
  // when the result is not null.
  if (const void* member = FindCharaPackMember(name)) {
    *size = GetCharaPackMemberSize(name);
    return member;
  }
  uint32_t bytes = 0;
  const uint8_t* entry = MapFindPackEntry(GetMapHandle(0), name, &bytes);
  *size = bytes;
  return entry;
}

void GadgetRequestTask(TaskHandle self) {
  auto* request = static_cast<GadgetRequest*>(TaskGetUserData(&self));
  const bool live = EffectObjectIsActive(request->effect);
  // Returning without TaskKill keeps the task, so it looks again on its next run. It waits for all
  // field packs, since any of them may bring the member.
  if (live && AnyFieldPackLoading()) return;
  // One attempt is made once nothing is loading. Found or not, the request then ends; if the
  // effect was released meanwhile, the load is skipped and only the cleanup runs.
  if (live) {
    size_t size = 0;
    if (const void* data = FindGadgetData(request->name, &size))
      LoadPackedDataInto(request->effect, request->name, data, size);
  }
  // The pointer leaves the list before the delete, so the list holds no dead request and
  // PendingGadgetRequests counts only waiting ones.
  for (size_t i = 0; i < gRequests.size(); ++i)
    if (gRequests[i] == request) gRequests.erase(gRequests.begin() + std::ptrdiff_t(i));
  delete request;
  TaskKill(&self);
}

// Data already present makes a filled effect at once. Otherwise, while a field pack is loading, an
// empty effect is made and a task fills it later, so the script has something to hold from the
// start.
uint64_t SetGadgetCommand(ScriptCall* c) {
  const int32_t group = IntArg(c, 0);
  size_t len = 0;
  const char* text = Text(c, PointerArg(c, 1), &len);
  if (!text) return 0;
  char name[kGadgetRequestNameSize];
  std::snprintf(name, sizeof name, "%.*s", int(len), text);
  EffectArg arg;
  InitEffectParams(&arg);
  // Only the translation is set; the rest keeps what InitEffectParams gave it.
  arg.matrix.m[3][0] = FloatArg(c, 2);
  arg.matrix.m[3][1] = FloatArg(c, 3);
  arg.matrix.m[3][2] = FloatArg(c, 4);
  uint64_t effect = 0;
  size_t size = 0;
  if (const void* data = FindGadgetData(name, &size)) {
    if (!CreateEffectFromPackedData(&effect, name, data, size, &arg)) return 0;
  } else {
    // With no pack loading the member cannot arrive through this wait, so no empty effect is made
    // and the script gets 0.
    if (!AnyFieldPackLoading() || !CreateEffectObject(&effect, &arg, 0)) return 0;
    auto* request = new GadgetRequest{effect, {}};
    std::memcpy(request->name, name, sizeof name);
    TaskHandle task = 0;
    if (!TaskCreate(&task, 1, GadgetRequestTask, 128, request, "TaskWorkSetGadgetByCP")) {
      delete request;
    } else {
      // Listed only once the task exists, as the task is what removes it again.
      gRequests.push_back(request);
    }
  }
  // Set on both paths, so a gadget still waiting for its data already belongs to its group.
  EffectObjectSetGroup(effect, group);
  return AddressResult(EffectObjectGet(effect));
}

}  // namespace

// `target` is "texture" or "material/texture". "body/skin" changes the layers showing "skin" in
// the material "body", while plain "skin" does so in all materials. The result is the number of
// layers changed.
int32_t ReplaceMaterialTextures(MaterialAnimSet* set, const char* target, const char* name) {
  if (!set || !target || !name) return 0;
  const char* slash = std::strchr(target, '/');
  char group[kGroupNameSize] = {};
  const char* texture = target;
  if (slash) {
    std::snprintf(group, sizeof group, "%.*s", int(slash - target), target);
    texture = slash + 1;
  }
  // Without materials `last` is -1 and the loop does not run.
  int first = 0, last = set->MaterialCount() - 1;
  if (group[0] != '\0') {
    first = last = set->FindMaterialByName(group);
    if (first < 0) return 0;
  }
  int32_t count = 0;
  for (int n = first; n <= last; ++n) {
    for (uint32_t k = 0; k < set->GetLayerCount(n); ++k) {
      const char* current = set->GetLayerTextureName(n, int(k));
      // The current name must match exactly, including case.
      if (!current || std::strcmp(current, texture) != 0) continue;
      // If the dictionary has no texture of the new name, the layer keeps its old one and is not
      // counted.
      if (TexDicEntry* entry = FindTextureEntry(nullptr, name)) {
        set->SetTrackKey(n, int(k), entry);
        ++count;
      }
    }
  }
  return count;
}

// Compares addresses, not contents: true for a pointer into the ring, false for a native caller's
// own definition.
bool IsScriptPartsDefinition(const EffectPartsDef* def) {
  for (const ScriptPartsDef& d : gPartsDefs)
    if (&d.def == def) return true;
  return false;
}

int32_t PendingGadgetRequests() { return int32_t(gRequests.size()); }

// Handlers registered under two numbers tell them apart by c->id: 23 and 24, 422 and 423, 424 and
// 425, 553 and 910, 554 and 911. Changing one of these numbers here means changing the test in its
// handler too.
void RegisterEffectScriptCommands() {
  script::RegisterCommand(14, &InitEffectParamCommand);
  script::RegisterCommand(21, &InitEffectCalcCommand);
  script::RegisterCommand(23, &EffectArgCommand);
  script::RegisterCommand(24, &EffectArgCommand);
  script::RegisterCommand(26, &GetEffectParamCommand);
  script::RegisterCommand(27, &IsEffectCommand);
  script::RegisterCommand(49, &SetGadgetCommand);
  script::RegisterCommand(63, &GetEffectTimeCommand);
  script::RegisterCommand(64, &DestroyEffectCommand);
  script::RegisterCommand(83, &GetEffectTotalTimeCommand);
  script::RegisterCommand(87, &ReplaceEffectTextureCommand);
  script::RegisterCommand(230, &SetEffectSceneTimeCommand);
  script::RegisterCommand(256, &SetEffectSceneMotionCommand);
  script::RegisterCommand(334, &GetEffectSceneTimeCommand);
  script::RegisterCommand(421, &SetParamFromPartsCommand);
  script::RegisterCommand(422, &SetPartsParamCommand);
  script::RegisterCommand(423, &SetPartsParamCommand);
  script::RegisterCommand(424, &GetPartsParamCommand);
  script::RegisterCommand(425, &GetPartsParamCommand);
  script::RegisterCommand(427, &InitPartsCommonCommand);
  script::RegisterCommand(428, &InitPartsPolygonCommand);
  script::RegisterCommand(553, &GetTextBlockCommand);
  script::RegisterCommand(554, &GetTextLengthCommand);
  script::RegisterCommand(682, &GetEffectCalcCommand);
  script::RegisterCommand(910, &GetTextBlockCommand);
  script::RegisterCommand(911, &GetTextLengthCommand);
}
