// The drawable model object of one part of a character model set: the
// part's mesh data (.spm, the model description) over its vertex data
// (.spv, the geometry), its cluster data (.cls, the bone links) and its
// animation data (.anm, the part's own clip), bound to the set's shared
// skeleton section of the part and to the part's material set. The mesh
// data is copied, so the registry's copy is never converted in place. A
// part's meshes carry no morph targets (the registry's kinds hold none).
//
// The render model manager draws the model description (the instance's
// model); the object lives until the model set's data is freed after the
// staged release, and the draw side releases its mesh resources first.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/result.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/model/bone_link_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/morph_target_set.h"
#include "gfx/model/motion_clip.h"

struct CharaModelPart;
class MaterialAnimSet;
class Skeleton;

struct CharaPartModel {
  CharaPartModel() = default;
  ~CharaPartModel();
  CharaPartModel(const CharaPartModel&) = delete;
  CharaPartModel& operator=(const CharaPartModel&) = delete;

  std::vector<uint8_t> meshData;  // the description's own copy of the mesh data
  FrameTripleBuffer frame;        // per-frame work of the description
  ModelDescription model;
  TrackSet3 morphs;  // empty
  BoneLinkSet links;
  MotionClip clip;
  bool hasClip = false;
};

// Builds the part's model object bound to table `table` of `skeleton`. A
// part without mesh data, or whose data is not a usable description, gives
// the reason and no object.
base::Result<std::unique_ptr<CharaPartModel>> BuildCharaPartModel(const CharaModelPart& part, Skeleton* skeleton,
                                                                  int table, MaterialAnimSet* materials);
