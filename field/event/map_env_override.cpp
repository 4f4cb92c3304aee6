// The event overrides of the map environment.
#include "field/event/map_env_override.h"

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "base/bytes.h"
#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "field/map/environment_slots.h"
#include "field/map/fog_data.h"
#include "field/map/light_data.h"
#include "field/map/map_def.h"
#include "field/map/map_work.h"
#include "field/map/post_effect_data.h"
#include "field/map/water_data.h"
#include "field/map/weather.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

// The kind numbers are also the indices into gState.slots and the tables below. The switches over
// them end in a default that means water, so a kind has to pass ValidKind before it gets that far.
constexpr int32_t kFog = 0, kLight = 1, kPost = 2, kWater = 3;
// The preset library's type number of each kind (water is type 4).
constexpr int kPresetType[kMapEnvOverrideKinds] = {0, 1, 2, 4};
constexpr const char* kDefaultPreset[kMapEnvOverrideKinds] = {"FOG_DEFAULT", "LIT_DEFAULT", "PST_DEFAULT",
                                                              "WTR_DEFAULT"};

using Image = std::vector<uint8_t>;

// SetMapEnvOverride fills the images and sets fadePending, and MapEnvOverrideFrame uses the flag
// up. The kind's view in State points into the bytes of `current`, so whenever `current` is
// replaced or freed the view must be bound again or cleared.
struct Slot {
  bool active = false;
  Image current, previous;  // the shown preset; the one the next fade starts from
  bool fadePending = false;
  float fadeTime = 0.0f;
  // Holds at most 127 characters. Turning the kind off leaves the text in place, so readers go by
  // `active` first.
  char name[128] = {};
};

// The views own no data and rely on the slots' images staying put. `direction` is handed to the
// environment by address, so it has to live as long as that slot may point at it.
struct State {
  Slot slots[kMapEnvOverrideKinds];
  FogDataView fog;
  LightDataView light;
  PostEffectDataView post;
  WaterDataView water;
  bool directionOn = false;
  uint8_t direction[kDirectionalLightBlockSize] = {};
  TaskHandle task = 0;
};
State gState;

bool ValidKind(int32_t kind) { return kind >= 0 && kind < kMapEnvOverrideKinds; }

// A preset unpacked, or nothing (with its reason printed) when it does not
// exist or does not unpack.
Image LoadPreset(int32_t kind, const char* name) {
  const base::ByteView packed = FindMapDef(kPresetType[kind], name);
  // Both failures return an empty image; callers take that as nothing to show and carry on.
  if (packed.data() == nullptr) {
    DebugPrintf("%s is not found\n", name);
    return {};
  }
  base::Result<std::vector<uint8_t>> image = UnpackMapDef(packed);
  if (!image) {
    DebugPrintf("%s: %s\n", name, image.error().what.c_str());
    return {};
  }
  return std::move(*image);
}

// A place in the image, as the views find it, to write to.
uint8_t* At(Image* image, const uint8_t* p) { return p ? image->data() + (p - image->data()) : nullptr; }

// Copies `size` bytes of a shown record over the image at `to` (a place in
// the image), when both are there.
void CopyShown(Image* image, const uint8_t* to, const void* from, size_t size) {
  if (to != nullptr && from != nullptr) std::memcpy(At(image, to), from, size);
}

// The first entry of a fog section without a name (else its first entry).
const uint8_t* UnnamedFogEntry(const FogDataView& v, FogSection s) {
  for (uint32_t i = 0; i < v.Count(s); ++i)
    if (v.EntryName(s, v.EntryAt(s, i)) == nullptr) return v.EntryAt(s, i);
  // When no entry is unnamed the first one stands in, so a snapshot may overwrite a named entry of
  // the default preset.
  return v.EntryAt(s, 0);
}

// The first post-effect entry of a section whose key word (A's id, B's key)
// is `key`.
const uint8_t* KeyedPostEntry(const PostEffectDataView& v, PostSection s, int32_t key) {
  for (int32_t i = 0; i < v.Count(s); ++i)
    if (int32_t(base::LoadU32LE(v.EntryAt(s, i))) == key) return v.EntryAt(s, i);
  // CopyShown ignores a null place, so a key the preset lacks is left out of the snapshot.
  return nullptr;
}

// The kind's default preset with the values shown now copied over it; the
// copied fog records lose their names, so the unnamed lookups find them.
Image Snapshot(int32_t kind) {
  Image image = LoadPreset(kind, kDefaultPreset[kind]);
  // While an override is shown these pointers can lead into its own current image, so a snapshot
  // has to be taken before that image is replaced.
  const EnvironmentSlots& shown = GetEnvironmentSlots();
  if (image.empty()) return image;
  if (kind == kFog) {
    FogDataView v;
    if (!v.Bind(image.data(), image.size())) return image;
    if (shown.fogHeader)
      std::memcpy(image.data() + kFogSwitchesAt, static_cast<const uint8_t*>(shown.fogHeader) + kFogSwitchesAt, 4);
    const FogSection sections[4] = {FogSection::A, FogSection::B, FogSection::C, FogSection::D};
    for (int k = 0; k < 4; ++k) {
      uint8_t* to = At(&image, UnnamedFogEntry(v, sections[k]));
      if (to == nullptr || shown.fogEntries[k] == nullptr) continue;
      // The whole record is copied first and its name cleared afterwards; the other way round the
      // copy would bring the name back.
      std::memcpy(to, shown.fogEntries[k], kFogEntrySize);
      std::memset(to, 0, 8);
    }
    const FogSection lists[2] = {FogSection::E, FogSection::F};
    // The name does not sit at the same place in both lists: byte 40 of an entry in E, byte 0 in
    // F.
    const size_t nameAt[2] = {40, 0};
    for (int l = 0; l < 2; ++l) {
      for (int32_t i = 0; i < shown.fogListCount[l]; ++i) {
        uint8_t* to = At(&image, v.EntryAt(lists[l], uint32_t(i)));
        if (to == nullptr || shown.fogLists[l][i] == nullptr) continue;
        std::memcpy(to, shown.fogLists[l][i], kFogEntrySize);
        std::memset(to + nameAt[l], 0, 8);
      }
    }
  } else if (kind == kLight) {
    LightDataView v;
    if (!v.Bind(image.data(), image.size())) return image;
    // The ambient block runs up to where the direction block starts, which gives its size. A null
    // slot leaves the default preset's values standing.
    CopyShown(&image, v.GetHeader(), shown.lightAmbient, kLightDirectionAt - kLightAmbientAt);
    CopyShown(&image, image.data() + kLightDirectionAt, shown.lightDirection, kLightDirectionSize);
    CopyShown(&image, image.data() + kLightCurrentAt, shown.lightCurrent, kLightCurrentSize);
  } else if (kind == kPost) {
    PostEffectDataView v;
    if (!v.Bind(image.data(), image.size())) return image;
    CopyShown(&image, v.EntryAt(PostSection::D, 0), shown.postScreen, kPostEntrySize[int(PostSection::D)]);
    CopyShown(&image, v.EntryAt(PostSection::F, 0), shown.postShaft, kPostEntrySize[int(PostSection::F)]);
    // Section E is read from the post-effect view of map 0 and not from the environment slots;
    // without a bound view the preset's entry stays.
    PostEffectDataView* own = MapGetPostEffectView(GetMapHandle(0));
    if (own && own->IsBound())
      CopyShown(&image, v.EntryAt(PostSection::E, 0), own->GetEntry(0), kPostEntrySize[int(PostSection::E)]);
    // Filters are matched by the id inside the entry, not by position, so the preset may list them
    // in another order.
    for (int32_t id = 0; id < 5; ++id)
      CopyShown(&image, KeyedPostEntry(v, PostSection::A, id), shown.postFilters[id],
                kPostEntrySize[int(PostSection::A)]);
    CopyShown(&image, KeyedPostEntry(v, PostSection::B, 0), shown.postColor, kPostEntrySize[int(PostSection::B)]);
  }
  return image;
}

// Calls f with the view of a kind (each kind's view is of its own class).
template <typename F>
void WithView(int32_t kind, F&& f) {
  // `f` is a generic lambda compiled once per view class, so what it calls (Clear, Bind,
  // StartCrossFade) must exist in all four.
  switch (kind) {
    case kFog: f(gState.fog); break;
    case kLight: f(gState.light); break;
    case kPost: f(gState.post); break;
    default: f(gState.water); break;
  }
}

// Binds a kind's view to an image (none: the view unbound).
void BindView(int32_t kind, Image* image) {
  // The view is cleared before binding, so a null or empty image leaves it unbound and not
  // pointing at the old bytes.
  uint8_t* data = image && !image->empty() ? image->data() : nullptr;
  const size_t size = image ? image->size() : 0;
  WithView(kind, [&](auto& view) {
    view.Clear();
    if (data) (void)view.Bind(data, size);
  });
}

// The map's own data of a kind back in its slots.
void Restore(int32_t kind) {
  switch (kind) {
    case kFog: ApplyMapFog(); break;
    case kLight: ApplyMapLight(); break;
    case kPost: ApplyMapPostEffect(); break;
    default: ApplyMapWater(); break;
  }
}

// Starts the cross-fade of a kind's view from its previous image.
void StartFade(int32_t kind, Slot& slot) {
  Image& p = slot.previous;
  const size_t n = p.size();
  uint8_t* data = p.empty() ? nullptr : p.data();
  WithView(kind, [&](auto& view) {
    // `from` is a second view of the same class that lives for this call; the bytes under it stay
    // in slot.previous. If they do not bind, no fade is started.
    std::remove_reference_t<decltype(view)> from;
    if (from.Bind(data, n)) view.StartCrossFade(&from, slot.fadeTime);
  });
}

void TaskWorkMapDef(TaskHandle) { MapEnvOverrideFrame(); }

using script::commands::FloatArg;
using script::commands::IntArg;

// One handler serves four commands and tells them apart by call->id. The first argument is read as
// a kind up front, but for 535 and 536 it is an address and `kind` goes unused.
uint64_t MapDefCommand(ScriptCall* call) {
  const int32_t kind = IntArg(call, 0);
  switch (call->id) {
    case 291: {
      const char* name = script::commands::TextArg(call, 1);
      if (name == nullptr) {
        SetMapEnvOverride(kind, false, nullptr);
      } else {
        // "default" in any letter case becomes a null name with the override on, which asks for
        // the snapshot; a missing name above turns the kind off.
        SetMapEnvOverride(kind, true, engine::_stricmp(name, "default") == 0 ? nullptr : name);
      }
      break;
    }
    case 292: SetMapEnvOverrideTime(kind, FloatArg(call, 1)); break;
    case 535: {
      const uint64_t at = script::commands::PointerArg(call, 0);
      if (uint8_t* out = at ? script::commands::Writable(call, at, kDirectionalLightBlockSize) : nullptr) {
        // GetDirectionalLightBlock takes a reference to a 128-byte array, so a local one is filled
        // and then copied to the script's memory.
        uint8_t block[kDirectionalLightBlockSize];
        GetDirectionalLightBlock(block);
        std::memcpy(out, block, sizeof block);
      }
      break;
    }
    case 536: {
      const uint64_t at = script::commands::PointerArg(call, 0);
      // Address 0 ends the override, while an address that cannot be read for 128 bytes changes
      // nothing.
      if (at == 0) {
        SetDirectionalLightOverride(nullptr);
      } else if (const uint8_t* in = script::commands::Readable(call, at, kDirectionalLightBlockSize)) {
        SetDirectionalLightOverride(in);
      }
      break;
    }
    default: break;
  }
  return 0;
}

}  // namespace

void InitMapEnvOverrides() {
  // The slots are emptied without giving the map's data back, unlike ResetMapEnvOverrides, which
  // goes through SetMapEnvOverride for that.
  for (Slot& s : gState.slots) s = Slot{};
  gState.fog.Clear();
  gState.light.Clear();
  gState.post.Clear();
  gState.water.Clear();
  gState.directionOn = false;
  std::memset(gState.direction, 0, sizeof gState.direction);
  // The check keeps a second call from starting a second task, which would run the frame step
  // twice.
  if (!TaskIsAlive(&gState.task)) TaskCreate(&gState.task, 1, TaskWorkMapDef, 96, nullptr, "TaskWorkMapDef");
}

void ResetMapEnvOverrides() {
  for (int32_t k = 0; k < kMapEnvOverrideKinds; ++k) SetMapEnvOverride(k, false, nullptr);
  // Clearing the flag is enough: the stored bytes stay but are read just while it is set.
  gState.directionOn = false;
}

bool SetMapEnvOverride(int32_t kind, bool on, const char* name) {
  if (!ValidKind(kind)) return false;
  Slot& slot = gState.slots[kind];
  if (!on) {
    // Remembered so that a kind that was off leaves its environment slots untouched. `active`
    // falls before Restore because the map's steps keep away from an overridden kind.
    const bool was = slot.active;
    slot.active = false;
    slot.fadePending = false;
    slot.fadeTime = 0.0f;
    BindView(kind, nullptr);  // nothing points into the images any more
    // Swapping with an empty temporary frees the memory at once, where clear() could keep it
    // reserved.
    Image().swap(slot.current);
    Image().swap(slot.previous);
    if (was) Restore(kind);
    return true;
  }
  // Built before anything in the slot changes, since the snapshot may read from the image now
  // shown.
  Image next =
      name ? LoadPreset(kind, name) : (kind == kWater ? LoadPreset(kind, kDefaultPreset[kind]) : Snapshot(kind));
  std::snprintf(slot.name, sizeof slot.name, "%s", name ? name : kDefaultPreset[kind]);
  // Example for fog: "FOG_A" from the map's look stores a snapshot as previous; "FOG_B" after it
  // finds previous filled and moves the FOG_A image there, so the fade runs from A to B.
  if (!slot.previous.empty()) {
    slot.previous = std::move(slot.current);
  } else if (kind == kWater) {
    slot.previous = Image{};
  } else {
    // The look shown now: without a name, the one just taken.
    slot.previous = name ? Snapshot(kind) : next;
  }
  slot.current = std::move(next);
  // Binding follows the move, so the view points at the buffer slot.current ends up with.
  BindView(kind, &slot.current);
  slot.active = true;
  // The fade waits for the next frame, so a time set after this call but before that frame still
  // counts: 291 followed by 292 with 2.0 fades over 2 seconds.
  slot.fadePending = true;
  return true;
}

void SetMapEnvOverrideTime(int32_t kind, float seconds) {
  if (ValidKind(kind)) gState.slots[kind].fadeTime = seconds;
}

bool HasMapEnvOverride(int32_t kind) { return ValidKind(kind) && gState.slots[kind].active; }

bool GetMapEnvOverride(const void** out, int32_t kind) {
  const void* view = nullptr;
  // The address is handed out without its type; the caller has to cast it to the class that
  // belongs to the kind.
  if (HasMapEnvOverride(kind)) WithView(kind, [&](auto& v) { view = &v; });
  if (out) *out = view;
  return view != nullptr;
}

bool GetMapEnvOverrideName(int32_t kind, char* buffer, size_t size) {
  if (!HasMapEnvOverride(kind) || buffer == nullptr || size == 0) return false;
  std::snprintf(buffer, size, "%s", gState.slots[kind].name);
  return true;
}

void SetDirectionalLightOverride(const uint8_t* block) {
  gState.directionOn = block != nullptr;
  // memmove allows for `block` being the stored block itself. The environment slot is pointed at
  // it by the next MapEnvOverrideFrame.
  if (block) std::memmove(gState.direction, block, kDirectionalLightBlockSize);
}

bool IsDirectionalLightOverridden() { return gState.directionOn; }

void GetDirectionalLightBlock(uint8_t (&out)[kDirectionalLightBlockSize]) {
  const void* shown = GetEnvironmentSlots().lightDirection;
  if (gState.directionOn) shown = gState.direction;
  if (shown) {
    std::memcpy(out, shown, kDirectionalLightBlockSize);
    return;
  }
  std::memset(out, 0, kDirectionalLightBlockSize);
  // Eight floats fill bytes 0 to 31, so -0.8 lands at byte 12; bytes 32 to 127 keep the zeros.
  const float defaults[8] = {0.7f, 0.7f, 0.0f, -0.8f, 0.0f, 0.6f, -1.0f, 0.6f};
  for (int i = 0; i < 8; ++i) base::StoreF32LE(out + 4 * i, defaults[i]);
}

void MapEnvOverrideFrame() {
  for (int32_t k = 0; k < kMapEnvOverrideKinds; ++k) {
    Slot& slot = gState.slots[k];
    if (!slot.active) continue;
    // The fade starts before the view is published, so the first frame of an override already
    // shows the fade and not the bare new preset. Clearing the flag makes it start once.
    if (slot.fadePending) {
      slot.fadePending = false;
      StartFade(k, slot);
      DebugPrintf("map environment override %s: over %.2f s\n", slot.name, slot.fadeTime);
    }
    switch (k) {
      case kFog: PublishFogView(&gState.fog); break;
      case kLight: PublishLightView(&gState.light, false); break;
      case kPost: PublishPostEffectView(&gState.post); break;
      default: PublishWaterView(&gState.water, nullptr); break;
    }
  }
  // This follows the loop so that the script's block has the last word on the direction slot, even
  // over an overridden light.
  if (gState.directionOn) SetLightDirectionSlot(gState.direction);
}

void RegisterMapEnvOverrideCommands() {
  for (int id : {291, 292, 535, 536}) script::RegisterCommand(id, &MapDefCommand);
}
