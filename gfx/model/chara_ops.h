// Operations on one character object: setters and getters, the flag bits'
// side effects, the world matrix, reference and pinned bones, bone
// rotation overrides, motion definitions, motion scripts and motions, the
// motion controller's callback, and the wait predicates scripts poll.
// Every operation checks the handle first and answers "nothing" for a bad
// one; setters write under the object's lock.
#pragma once
#include <cstdint>

#include "gfx/model/chara_object.h"

void SetCharaRadius(const CharaHandle* h, float v);
void SetCharaCollisionRadius(const CharaHandle* h, float v);
void SetCharaDrawDistance(const CharaHandle* h, float v);
void SetCharaDetailDistance(const CharaHandle* h, float v);
void SetCharaStepHeight(const CharaHandle* h, float v);
void SetCharaCollisionMask(const CharaHandle* h, int index, uint32_t mask);
void SetCharaFadeAlpha(const CharaHandle* h, float v);
void SetCharaLightBlendStep(const CharaHandle* h, float v);
void SetCharaModelValue(const CharaHandle* h, float v);
void SetCharaModelFlag(const CharaHandle* h, int32_t v);
bool SetCharaFlag(const CharaHandle* h, int bit, bool on);
void SetCharaLightRefBone(const CharaHandle* h, int32_t id);
void SetCharaHeightRefBone(const CharaHandle* h, int32_t id);
void SetCharaPinnedBone(const CharaHandle* h, int32_t id, bool on);
void SetCharaBoneRotation(const CharaHandle* h, int32_t id, const float* angles, float duration);
void ClearCharaBoneRotations(const CharaHandle* h, float duration);
void ForceUpdateDynamicBones(const CharaHandle* h);
void ResetCharaDynamicBones(const CharaHandle* h);
bool SetCharaMotionDefine(const CharaHandle* h, int index, const char* name);
bool SetCharaMotionScript(const CharaHandle* h, int slot, const char* name);
void EnableCharaMotionScript(const CharaHandle* h, int slot, bool on);
bool SetCharaMotion(const CharaHandle* h, const char* name, int32_t layer, float blend);

bool IsCharaModelEnabled(const CharaHandle* h);
int32_t GetCharaPersonId(const CharaHandle* h);
const char* GetCharaModelName(const CharaHandle* h);
bool GetCharaFlag(const CharaHandle* h, int bit);
bool GetCharaState(const CharaHandle* h);
bool GetCharaPosition(const CharaHandle* h, Vec3* out, int bone);
MapHandle* GetCharaMap(const CharaHandle* h, MapHandle* out);
float GetCharaFloorHeight(const CharaHandle* h, uint8_t* ok);
Skeleton* GetCharaSkeleton(const CharaHandle* h);
int32_t GetCharaPartCount(const CharaHandle* h);
MaterialAnimSet* GetCharaPartMaterials(const CharaHandle* h, int part);
uint64_t GetCharaPartInstance(const CharaHandle* h, int part);
uint64_t GetCharaLightSet(const CharaHandle* h);
MotionController* GetCharaMotionController(const CharaHandle* h);
const char* GetCharaMotionScriptName(const CharaHandle* h, int slot);
const Matrix4* GetCharaWorldMatrix(const CharaHandle* h);
bool IsCharaModelReady(const CharaHandle* h);
bool IsCharaModelShared(const CharaHandle* h);
bool IsCharaShown(const CharaHandle* h);
float GetCharaRadius(const CharaHandle* h);
float GetCharaCollisionRadius(const CharaHandle* h);
float GetCharaDrawDistance(const CharaHandle* h);
float GetCharaDetailDistance(const CharaHandle* h);
float GetCharaStepHeight(const CharaHandle* h);
float GetCharaLightBlendStep(const CharaHandle* h);
uint32_t GetCharaCollisionMask(const CharaHandle* h, int index);
uint32_t GetCharaParamInt(const CharaHandle* h, int index);
uint32_t GetCharaLightHitInfo(const CharaHandle* h, int index);
bool GetCharaBlockedFrames(const CharaHandle* h, int32_t* out);
bool GetCharaRestingFrames(const CharaHandle* h, int32_t* out);
const float* GetCharaVectorA(const CharaHandle* h);
const void* GetCharaUserPointer(const CharaHandle* h);
float GetCharaModelValue(const CharaHandle* h);
int32_t GetCharaModelFlag(const CharaHandle* h);
int32_t ResolveCharaReferenceBones(const CharaHandle* h, int32_t* outId);

void UpdateCharaWorldMatrix(CharaObject* object);
CharaObject* LockCharaObject(const CharaHandle* h);
// Per-frame step of the bone rotation overrides with the motion weight w;
// ApplyCharaBoneOverrides writes the results to the bones.
void UpdateCharaBoneOverrides(CharaModelSet* set, float weight, float dt);
void ApplyCharaBoneOverrides(CharaModelSet* set);

// Walks the extra parts of a character's model set (empty for a bad handle).
struct CharaPartIterator {
  CharaHandle handle = 0;
  int32_t index = 0;

  static void Init(CharaPartIterator* it, const CharaHandle* handle);
  static uint64_t* Get(const CharaPartIterator* it, uint64_t* out);
  static int32_t GetPartId(const CharaPartIterator* it);
  static bool IsEnd(const CharaPartIterator* it);
  static void Next(CharaPartIterator* it);
};

bool OnCharaMotionEvent(MotionController* controller, int event, const MotionEvent* record, uint64_t handle);

bool IsCharaMotionBusy(void* context, const int32_t* filter);
bool IsCharaTurning(void* context, const int32_t* filter);
bool IsCharaModelLoading(void* context, const int32_t* filter);
