// Character model sets: loading a model by name into the set its objects
// share (skeleton over the base bones and the parts' bone tables, motion
// definitions, motion scripts, the pending motion), detaching it before a
// release or a model change, the model-enabled switch, hiding and the
// render sort key of an object.
//
// Until the staged release through the draw thread is in place, a detach
// frees the set's built data at once on the caller.
#pragma once
#include <cstdint>

#include "gfx/model/chara_object.h"

struct CharaModelDesc;

// Loads or replaces the model (null: none). True when loaded or when the
// load waits (model disabled); false for an unknown name, a name longer
// than the field or a model whose bone tables do not build.
bool SetCharaModel(const CharaHandle* h, const char* name, bool immediate);
void SetCharaModelEnabled(const CharaHandle* h, bool on);
// True when the release continues in tasks.
bool DetachCharaModel(CharaHandle h, CharaObject* o, bool last, bool immediate);
// False (nothing built) when the skeleton does not build.
bool BuildCharaModelSet(CharaHandle h, CharaObject* o, const CharaModelDesc& desc);
void SetCharaHidden(CharaHandle h, CharaObject* o, bool hide);
uint32_t ComputeCharaSortKey(const CharaObject* o, uint32_t base);
