// The character model registry: packs whose models are groups of ten
// entries (".anm" ... ".txv") are copied into memory of their own, their
// textures created, and every model entered by name. Packs are addressed by
// handles from a pool of 32. A model registered by several packs lists each
// of them; it keeps the data of one pack that still holds it, so that
// unregistering the first pack leaves the model on a remaining pack's copy.
#pragma once
#include <cstddef>
#include <cstdint>

struct FPS4Reader;
struct TextureBlock;

using CharaModelPackHandle = uint64_t;
constexpr int kCharaModelPackCount = 32;
constexpr int kCharaModelReferences = 32;

struct RegisteredModel {
  uint32_t sizes[10] = {};
  const uint8_t* data[10] = {};
  struct Reference {
    CharaModelPackHandle pack = 0;
    TextureBlock* textures = nullptr;
    const uint8_t* data[10] = {};
  } references[kCharaModelReferences];
  uint32_t referenceCount = 0;
  // The textures of the pack whose data the model uses (null without).
  TextureBlock* textures = nullptr;
};

void InitCharaModelRegistry();
CharaModelPackHandle AllocCharaModelPackHandle(uint32_t list);
void FreeCharaModelPackHandle(CharaModelPackHandle handle);
bool IsCharaModelPackHandleValid(CharaModelPackHandle handle);
// False (out 0) for no data, an empty pack, a damaged one or no free slot.
bool RegisterCharaModelPack(CharaModelPackHandle* out, void* data, size_t size);
void UnregisterCharaModelPack(CharaModelPackHandle* handle);
void RegisterCharaModel(const char* name, const uint32_t* sizes, const uint8_t* const* entries,
                        CharaModelPackHandle pack, TextureBlock* textures);
const RegisteredModel* FindRegisteredModel(const char* name);
bool IsModelRegistered(const char* name);
int GetRegisteredModelCount();
// Maps the ten entries from `first` on to their data kinds by name ending;
// out[kind] = the entry's position 0-9. False for a missing or other ending.
bool GetCharaDataKindByExtension(int* out, const FPS4Reader* reader, uint32_t first);
uint32_t GetCharaModelPackDataSize(CharaModelPackHandle handle);
uint32_t GetCharaModelPackHeapSize(CharaModelPackHandle handle);
