// Gadget resources: the motions, models and texture dictionaries that effect
// packs bring in, shared between effect objects by name and counted by
// their users (the link entries that point at them). A resource whose last
// user leaves is released in steps the other threads can follow: motions
// are freed on the background queue, models and textures only after the
// draw thread has run a release task of theirs once (queue 5), so that no
// frame still being drawn reads freed memory. A texture object that gains
// a user while it is being released stays.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/file/fps4.h"
#include "engine/task.h"
#include "field/object/effect_link.h"
#include "gfx/device/texture/texture.h"

constexpr int kGadgetMotionPoolSize = 80;
constexpr int kGadgetScenePoolSize = 256;
constexpr int kGadgetTexturePoolSize = 80;
constexpr int kGadgetResourceNameSize = 96;
constexpr int kGadgetModelParts = 10;

// The link entries of a resource's users; their count is the user count.
struct GadgetUsers {
  EffectLink* head = nullptr;
  uint16_t count = 0;
};

struct GadgetMotionObject {
  GadgetUsers users;
  uint8_t* data = nullptr;  // the "MTN" entry's copy
  uint32_t size = 0;
  char name[kGadgetResourceNameSize] = {};
  std::atomic<int32_t> state{0};  // 0 live, 1 releasing, 2 free to go
  TaskHandle releaseTask = 0;
};

struct GadgetSceneObject {
  TextureBlock textures;
  uint8_t* engineBlock = nullptr;  // texture work area, then parts 0-6 and 8
  uint8_t* mainBlock = nullptr;    // parts 7 and 9, each on a 4096-byte boundary
  const uint8_t* parts[kGadgetModelParts] = {};
  uint32_t sizes[kGadgetModelParts] = {};
  char name[kGadgetResourceNameSize] = {};
  GadgetUsers users;
  std::atomic<int32_t> state{0};  // 0 live, 1 waiting for users, 2 waiting for the draw side
  TaskHandle workTask = 0;
  TaskHandle drawTask = 0;
};

struct GadgetTextureObject {
  uint8_t* engineBlock = nullptr;  // header copy, then the textures' work area
  uint8_t* mainBlock = nullptr;    // the texture data
  TextureBlock textures;
  char name[kGadgetResourceNameSize] = {};  // the effect object that loaded it
  GadgetUsers users;
  // 0 live, 1 waiting for users, 2 waiting for the draw side, 3 free to go.
  std::atomic<int32_t> state{0};
  TaskHandle workTask = 0;
  TaskHandle drawTask = 0;
  GadgetTextureObject* next = nullptr;  // the texture list
};

// Empty pools, maps and lists (the effect system's start-up).
void GadgetSceneInit();
void GadgetTextureInit();
void GadgetMotionInit();

// Loading from an opened effect pack. A name list, when given, receives
// the names of what the pack holds (created now or found).
void LoadGadgetMotions(const FPS4Reader& pack, std::vector<std::string>* names);
void LoadGadgetScenes(const FPS4Reader& pack, std::vector<std::string>* names);
// Texture objects are known by the name of the effect object that loaded
// them; the list receives the names of their 2D textures.
void LoadGadgetTextures(const FPS4Reader& pack, const char* owner, std::vector<std::string>* names);

// Finders: a non-null link becomes a user of what is found.
const GadgetMotionObject* FindGadgetMotion(const char* name, EffectLink* link);
GadgetSceneObject* FindGadgetScene(const char* name, EffectLink* link);
GadgetTextureObject* FindGadgetTexture(const char* name, EffectLink* link);
// The texture of that name in the first texture object that has one (the
// link becomes a user of that object); null when none has it.
KW::CTextureIF* FindGadgetTextureEntry(const char* key, EffectLink* link);
// Links every texture object of an effect's name, at most `room`; the count.
int LinkGadgetTextures(const char* name, EffectLink* links, int room);

// A user leaves; the last one starts the resource's release (with `wait`
// the memory is gone on return).
void UnlinkGadgetMotion(EffectLink* link);
void UnlinkGadgetScene(EffectLink* link, bool wait);
void UnlinkGadgetTexture(EffectLink* link, bool wait);

// One try of each release's step (what its tasks run); true once freed.
bool GadgetMotionTryFree(GadgetMotionObject* motion);
bool GadgetSceneTryFree(GadgetSceneObject* model);
bool GadgetTextureTryFree(GadgetTextureObject* texture);

int GadgetMotionUsedCount();
int GadgetSceneUsedCount();
int GadgetTextureUsedCount();
