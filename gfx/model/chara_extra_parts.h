// Extra parts of a character: effect objects built from gadget entries
// (weapons, props, accessories) hanging on bones of the shared model set,
// up to 20. They come from the model row or from scripts; the "KK" task
// validates them, copies the character's flags onto them and places them on
// their bones every frame. While two or more characters share a set, each
// shows the parts through display scene objects of its own.
//
// Effect and scene objects belong to the field-object system, which
// installs the hooks below at start-up; without them no effect is made and
// every effect counts as gone.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "engine/math.h"
#include "gfx/model/chara_object.h"

// A gadget's definition as the gadget table gives it.
struct GadgetEntry {
  char memberName[32] = {};   // effect pack member
  char displayName[32] = {};  // name shown on the part
  float translation[3] = {};
  float rotation[3] = {};  // degrees, y / x / z
  float scale[3] = {1, 1, 1};
  uint8_t color[4] = {255, 255, 255, 255};
  float effectValues[3] = {};
  uint64_t offsets[3] = {};
  float scales[3] = {1, 1, 1};
  int32_t boneId = 0;  // the bone a model row hangs it on
};

// What a new effect starts with: the initial matrix, colour (0-1), the
// gadget's three effect values and the script handle of the light set.
struct CharaEffectParams {
  Matrix4 matrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  float color[4] = {1, 1, 1, 1};
  float values[3] = {};
  uint32_t lightSetHandle = 0;
};

struct CharaEffectHooks {
  bool (*findGadgetEntry)(GadgetEntry* out, const char* name) = nullptr;
  bool (*createEffectFromData)(uint64_t* out, const void* image, size_t size,
                               const CharaEffectParams& params) = nullptr;
  bool (*createEffect)(uint64_t* out, const char* name, const CharaEffectParams& params, bool async) = nullptr;
  bool (*isActive)(uint64_t effect) = nullptr;
  void (*release)(uint64_t effect, bool wait) = nullptr;
  // The effect record's flag bits and those of its scene objects.
  void (*setFlags)(uint64_t effect, uint32_t mask, bool on) = nullptr;
  void (*setChildFlags)(uint64_t effect, uint32_t mask, bool on) = nullptr;
  void (*setPlacement)(uint64_t effect, const Matrix4& matrix, const float* color) = nullptr;
  void (*setScriptFlag)(uint64_t effect, int32_t flag) = nullptr;
  void (*setGroup)(uint64_t effect, int32_t group) = nullptr;
  int32_t (*getGroup)(uint64_t effect) = nullptr;
  const char* (*getName)(uint64_t effect) = nullptr;
  // Display scene objects (kind 2) of an effect's first model child.
  uint64_t (*createDisplay)(uint64_t effect, bool hidden) = nullptr;
  void (*releaseSceneObject)(uint64_t scene, bool wait) = nullptr;
  bool (*sceneObjectIsActive)(uint64_t scene) = nullptr;
  void (*setDisplayFlags)(uint64_t scene, uint32_t mask, bool on) = nullptr;
  void (*setDisplayPlacement)(uint64_t scene, float yaw, const Matrix4& matrix, const float* color) = nullptr;
  // Script handle of a native address (0 when scripts cannot hold it).
  uint32_t (*registerScriptHandle)(uint64_t target) = nullptr;
  // The models of an effect's model children, up to `max`; their count.
  int (*effectModels)(uint64_t effect, const void** out, int max) = nullptr;
};

void SetCharaEffectHooks(const CharaEffectHooks& hooks);
const CharaEffectHooks& GetCharaEffectHooks();
bool CharaEffectIsActive(uint64_t effect);

// Attaches a gadget to bone `partId`. `data` is the effect file when the
// caller holds it; otherwise the gadget's member is looked up among the
// character packs, and with `async` the effect loads from its own file.
void SetCharaKK(const CharaHandle* h, uint64_t* out, int32_t partId, const GadgetEntry* gadget, bool fromModel,
                bool async, base::ByteView data = {});
bool AddCharaKKEntry(const CharaHandle* h, int32_t partId, uint64_t effect, bool fromModel);
bool SetCharaKKPartId(const CharaHandle* h, int32_t partId, uint64_t effect);
void DeleteCharaKK(const CharaHandle* h, uint64_t effect);
void DeleteCharaKKByName(const CharaHandle* h, const char* name);
// Binding one character object to another: CopyCharaState moves every named
// extra part of `from`'s model set to `to`'s, in order, while `to` has room
// (a part finds its bone again on `to`'s skeleton); CopyCharaStateEx moves
// them back, from `to` to `from`. False when either object or its model set
// is missing; objects that share one set have nothing to move.
bool CopyCharaState(const CharaHandle* from, const CharaHandle* to);
bool CopyCharaStateEx(const CharaHandle* from, const CharaHandle* to);
int32_t RemoveCharaKKEntries(CharaExtraPart* records, int32_t count, int32_t index, int32_t n);
void CopyCharaPlacement(CharaPlacement* destination, const CharaPlacement* source);
// The index of the first record matching an effect handle, -1 when none.
int32_t FindCharaKKRecord(const CharaModelSet* set, uint64_t effect);

void ShowCharaKKDisplays(CharaObject* object, bool create);
// Makes the model of every part instance of the object and every model
// child of every extra part's effect an attach point of the slash-trail set
// of each of the 8 motion layers. Deleting an extra part takes its models
// off the trails again.
void BindCharaKKToMotion(CharaObject* object);
void ValidateCharaKK(CharaHandle h, CharaObject* object);
void SyncCharaKKFlags(CharaObject* object);
void PlaceCharaKK(CharaObject* object);
// Deletes and releases the parts a model row attached (the model goes).
void ReleaseCharaModelKK(CharaObject* object, bool wait);
