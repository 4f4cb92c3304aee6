// Character model sets: loading a model by name into the set its objects
// share (skeleton over the base bones and the parts' bone tables, the
// parts' material sets, motion definitions, motion scripts, the pending
// motion), render instances of the parts in the set's light set, detaching
// a model before a release or a model change (the staged release then
// frees it through the draw thread), the model-enabled switch, hiding, the
// render sort key of an object and texture replacement.
#pragma once
#include <cstdint>

#include "gfx/model/chara_object.h"

struct CharaModelDesc;
class ModelDescription;

// Loads or replaces the model (null: none). True when loaded or when the
// load waits (model disabled, old model still being released); false for an
// unknown name, a name longer than the field or a model whose bone tables
// do not build.
bool SetCharaModel(const CharaHandle* h, const char* name, bool immediate);
void SetCharaModelEnabled(const CharaHandle* h, bool on);
// True when the release continues in tasks.
bool DetachCharaModel(CharaHandle h, CharaObject* o, bool last, bool immediate);
// False (nothing built) when the skeleton does not build.
bool BuildCharaModelSet(CharaHandle h, CharaObject* o, const CharaModelDesc& desc);
void CreateCharaRenderInstances(CharaObject* o);
// The model object of a part that its render instance draws (null when the
// part has none: missing or unusable mesh data).
ModelDescription* GetCharaPartModelObject(const CharaModelSet* set, int part);
void SetCharaHidden(CharaHandle h, CharaObject* o, bool hide);
uint32_t ComputeCharaSortKey(const CharaObject* o, uint32_t base);
// Either name may be a 32-bit script handle standing for the name.
// The number of texture references of the parts' materials now naming
// `replacement` in place of `name` (found in the shared texture dictionary).
int32_t ReplaceCharaTexture(const CharaHandle* h, const char* name, const char* replacement);
// The draw value (A) or instance parameter (B) of every part instance.
void SetCharaPartsFlagA(const CharaHandle* h, int32_t value);
void SetCharaPartsFlagB(const CharaHandle* h, int32_t value);
// Moves b's part instances into a's light set (share) or back into b's own
// (unshare). False when either object is invalid or its set has no light set.
bool ShareCharaLightSet(const CharaHandle* a, CharaHandle b);
bool UnshareCharaLightSet(const CharaHandle* a, CharaHandle b);
