// The map's gadget placements.
#include "field/object/map_gadgets.h"

#include <cstring>
#include <map>
#include <unordered_set>
#include <vector>

#include "engine/file/load_file.h"
#include "field/map/gadget_data.h"
#include "field/map/map_pool.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/object/rot_trans_matrix.h"
#include "field/object/scene_objects.h"
#include "gfx/model/chara_pack.h"

namespace {

constexpr uint32_t kFlagKeepSortClass = 0x2;
constexpr uint32_t kFlagFieldFilter = 0x10000;
constexpr uint32_t kFlagLightTint = 0x8000;
constexpr uint32_t kFlagOtherTints = 0x10000000 | 0x20000000;

// The member's data: the first live map's pack entry of the name, else the
// character pack member.
const void* FindData(const char* name, size_t* size) {
  MapIterator it;
  for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    uint32_t bytes = 0;
    if (const uint8_t* d = MapFindPackEntry(MapIteratorHandle(&it), name, &bytes)) {
      *size = bytes;
      return d;
    }
  }
  const void* member = FindCharaPackMember(name);
  *size = member ? GetCharaPackMemberSize(name) : 0;
  return member;
}

// Defaults are set first and then overwritten, so whatever the placement does not supply keeps its
// initial value.
void PlacementBlock(const GadgetPlacement& p, EffectArg* block) {
  const GadgetTransform t = GadgetPlacementToTransform(p);
  InitEffectParams(block);
  const Vec3 position{t.position[0], t.position[1], t.position[2]};
  const Vec3 rotation{t.rotation[0], t.rotation[1], t.rotation[2]};
  const Vec3 scale{t.scale[0], t.scale[1], t.scale[2]};
  BuildRotTransMatrix(&block->matrix, &position, &rotation, &scale);
  std::memcpy(block->colour, t.colour, sizeof block->colour);
  block->flags = p.flags | kFlagFieldFilter;
  // The light tint is the default and gives way to either of the other two tints. Placement flags
  // 0 become 0x18000, while 0x10000000 becomes 0x10010000.
  if (!(p.flags & kFlagOtherTints)) block->flags |= kFlagLightTint;
  block->fadeStart = p.extra[0];
  block->fadeEnd = p.extra[1];
}

// The meaning of data follows the kind: BorrowModels passes a model's handle for kind 2,
// SpawnMapGadgets an effect's handle for kind 3.
void InstanceParams(const GadgetPlacement& p, int kind, uint64_t data, EffectParam* out) {
  const GadgetTransform t = GadgetPlacementToTransform(p);
  InitEffectParamsForKind(out, kind);
  std::memcpy(out->position, t.position, sizeof out->position);
  std::memcpy(out->rotation, t.rotation, sizeof out->rotation);
  std::memcpy(out->scale, t.scale, sizeof out->scale);
  std::memcpy(out->colour, t.colour, sizeof out->colour);
  out->kindData = data;
}

// A kind-2 instance of every model of the effect at the placement; with
// `hide` the models themselves are hidden.
void BorrowModels(uint64_t effect, const GadgetPlacement& p, bool hide) {
  EffectObjectRecord* r = EffectObjectGet(effect);
  if (!r) return;
  // The models are gathered before anything is created, because the new instances are made under
  // the same effect whose children are being walked.
  uint64_t models[kEffectChildRecords];
  int n = 0;
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, effect); !EffectChildIteratorAtEnd(&it) && n < kEffectChildRecords;
       EffectChildIteratorNext(&it)) {
    const uint64_t child = EffectChildIteratorHandle(&it);
    const EffectParam* cp = SceneObjectGetParams(child);
    // Only kind 1 is taken, which leaves out instances from earlier calls. An effect with two
    // models gains two instances per placement, not two and then four.
    if (cp && cp->kind == 1 && SceneObjectIsActive(child)) models[n++] = child;
  }
  for (int i = 0; i < n; ++i) {
    EffectParam ip;
    InstanceParams(p, 2, models[i], &ip);
    uint64_t h = 0;
    SceneObjectCreate(&h, &ip, &r->arg, effect);
    if (hide) SceneObjectGetParams(models[i])->flags |= kSceneFlagHidden;
  }
}

// The effects of a map past its slots.
std::map<uint64_t, std::vector<uint64_t>>& Extra() {
  // Keyed by map handle. SpawnGadgetsOfMap fills an entry when the caller's slots run out, and
  // ReleaseGadgetsOfMap erases it.
  static std::map<uint64_t, std::vector<uint64_t>> extra;
  return extra;
}

// The releasing flag is set while the handle still finds the record. The handle is a by-value
// copy, so callers clear their own.
void ReleaseGadget(uint64_t effect) {
  if (EffectObjectRecord* r = EffectObjectGet(effect)) r->arg.flags |= kEffectFlagReleasing;
  EffectObjectRelease(&effect, false);
}

struct Shared {
  uint64_t effect;
  uint64_t key;  // the key's offset; 0 none
};

}  // namespace

// Returns 0 for a null or empty name, for data found nowhere and for a failed creation. The name
// decides whether the data is read directly as an effect pack or goes through the packed-data
// path.
uint64_t CreateMapGadget(const char* name, const EffectArg* block) {
  if (!name || !*name) return 0;
  size_t size = 0;
  const void* data = FindData(name, &size);
  if (!data) return 0;
  uint64_t effect = 0;
  if (IsFieldAreaGadgetName(name)) {
    if (!CreateEffectFromData(&effect, data, size, block, 0)) {
      // A failed direct creation may have left a handle behind, so it is released with waiting
      // before 0 is returned.
      EffectObjectRelease(&effect, true);
      return 0;
    }
  } else if (!CreateEffectFromPackedData(&effect, name, data, size, block)) {
    return 0;
  }
  // The bit is cleared on every child unless the block asks to keep it; a null block counts as not
  // asking.
  if (!block || !(block->flags & kFlagKeepSortClass)) {
    EffectChildIterator it;
    for (EffectChildIteratorBegin(&it, effect); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it))
      if (EffectParam* cp = SceneObjectGetParams(EffectChildIteratorHandle(&it))) cp->flags &= ~kFlagKeepSortClass;
  }
  return effect;
}

// Returns the number of effects made, which can exceed room; handles receives at most room of them
// and may be null. Placements with the same nonzero key share one effect.
int32_t SpawnMapGadgets(const GadgetDataView& view, uint64_t* handles, int32_t room) {
  if (!view.IsBound()) return 0;
  // The placements, and whether a later one shares each one's key.
  std::vector<GadgetPlacement> placements(size_t(view.Count()));
  for (int32_t i = 0; i < view.Count(); ++i) view.GetEntry(i, &placements[size_t(i)]);
  std::vector<uint8_t> sharedLater(placements.size(), 0);
  std::unordered_set<uint64_t> seen;
  // Walking backwards, a key already seen belongs to a later placement. Keys 8, 0, 8 give
  // sharedLater 1, 0, 0; key 0 means no sharing.
  for (size_t i = placements.size(); i-- > 0;) {
    const uint64_t key = placements[i].keyOffset;
    if (key != 0 && !seen.insert(key).second) sharedLater[i] = 1;
  }
  std::vector<Shared> table;
  table.reserve(kMapGadgetEffectLimit);
  for (size_t i = 0; i < placements.size(); ++i) {
    const GadgetPlacement& p = placements[i];
    if (!p.name) continue;
    const Shared* k = nullptr;
    if (p.keyOffset != 0)
      for (const Shared& s : table)
        if (s.key == p.keyOffset) {
          k = &s;
          break;
        }
    // The limit counts effects, not placements: once it is reached, placements whose key is
    // already in the table are still served.
    if (!k && int32_t(table.size()) >= kMapGadgetEffectLimit) continue;
    // A zero first value means the effect is placed directly; anything else makes a kind-3 object
    // that refers to the effect.
    if (p.instance[0] == 0.0f) {
      if (k) {
        BorrowModels(k->effect, p, false);
        continue;
      }
      EffectArg block;
      PlacementBlock(p, &block);
      const uint64_t effect = CreateMapGadget(p.name, &block);
      // A failed effect is not entered in the table, so a later placement with the same key tries
      // to create it again.
      if (!EffectObjectIsActive(effect)) continue;
      table.push_back(Shared{effect, p.keyOffset});
      // With sharers to come, this placement is drawn through instances like theirs: the effect's
      // own models are hidden and its matrix becomes identity, since each instance carries its own
      // transform.
      if (sharedLater[i]) {
        BorrowModels(effect, p, true);
        MtxIdentity(&EffectObjectGet(effect)->arg.matrix);
      }
      continue;
    }
    if (!k) {
      // No block is passed because the kind-3 object below carries the placement's transform and
      // colour.
      const uint64_t effect = CreateMapGadget(p.name, nullptr);
      if (!EffectObjectIsActive(effect)) continue;
      table.push_back(Shared{effect, p.keyOffset});
      k = &table.back();
    }
    EffectParam lod;
    InstanceParams(p, 3, k->effect, &lod);
    std::memcpy(lod.levels, p.instance, sizeof p.instance);
    std::memcpy(lod.levels + 4, p.instance2, sizeof p.instance2);
    uint64_t h = 0;
    // The handle of this object is not kept; the table and the returned count cover effects only.
    SceneObjectCreate(&h, &lod, nullptr, 0);
  }
  const auto n = int32_t(table.size());
  for (int32_t j = 0; j < n && j < room && handles; ++j) handles[j] = table[size_t(j)].effect;
  return n;
}

int32_t SpawnGadgetsOfMap(uint64_t map, const GadgetDataView& view, uint64_t* slots, int32_t room) {
  uint64_t made[kMapGadgetEffectLimit] = {};
  const int32_t n = SpawnMapGadgets(view, made, kMapGadgetEffectLimit);
  if (view.IsBound()) {
    const char* name = MapGetPackName(map);
    DebugPrintf("gadgets of %s: %d placements, %d effects\n", name ? name : "?", int(view.Count()), int(n));
  }
  // Every slot is written, with 0 past the last effect, because ReleaseGadgetsOfMap reads all of
  // them.
  for (int32_t i = 0; i < room; ++i) slots[i] = i < n ? made[i] : 0;
  // With 10 effects and room for 8, the last two are stored under the map.
  if (n > room) Extra()[map].assign(made + room, made + n);
  return n;
}

// Slots are zeroed and the map's extra entry erased, so a second call releases nothing.
void ReleaseGadgetsOfMap(uint64_t map, uint64_t* slots, int32_t room) {
  for (int32_t i = 0; i < room; ++i) {
    if (slots[i]) ReleaseGadget(slots[i]);
    slots[i] = 0;
  }
  const auto it = Extra().find(map);
  if (it == Extra().end()) return;
  for (uint64_t effect : it->second) ReleaseGadget(effect);
  Extra().erase(it);
}
