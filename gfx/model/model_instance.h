// One drawable instance of a model pack: the skeleton (entry 0), the model
// description with its geometry (entries 1, 2), morph targets (3), entry-4
// records (4), bone links (5), the material animation set (6) and the
// model's own clip (7), bound together, with one per-frame work block that
// holds every section's per-frame data in three copies.
//
// Every entry is checked when the instance is built; a damaged entry fails
// the build with the reason and nothing stays registered.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "base/result.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/model/bone_link_set.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/morph_target_set.h"
#include "gfx/model/motion_clip.h"
#include "gfx/model/skeleton.h"
#include "gfx/model/sys_model.h"

// Entries 0-7 of a pack; entry 1 is converted in place, so it is mutable.
struct ModelPackEntries {
  std::array<base::ByteView, 8> entry;
  uint8_t* entry1 = nullptr;  // the same bytes as entry[1]
};

struct ModelInstance {
  ModelInstance() = default;
  ~ModelInstance();
  ModelInstance(const ModelInstance&) = delete;
  ModelInstance& operator=(const ModelInstance&) = delete;

  FrameTripleBuffer frame;
  std::optional<Skeleton> skeleton;
  ModelDescription model;
  TrackSet3 morphs;
  TrackSet4 records;
  BoneLinkSet links;
  MaterialAnimSet materials;
  MotionClip clip;
  CSysModelData::Record* owner = nullptr;  // the model data it was made from
};

struct ModelBuildOptions {
  bool sourceB = false;   // effect source B instead of A
  std::string_view name;  // the model's file name, where the loader knows it
};

// The texture fix mode of a model by its name: 1 for "EBG_HIS_D01.HRC",
// 2 for "EBG_HIS_D00.HRC" (anywhere in the name), else 0.
int MeshFixModeForName(std::string_view name);

// Builds and binds an instance; a damaged entry gives the reason.
base::Result<std::unique_ptr<ModelInstance>> BuildModelInstance(const ModelPackEntries& entries,
                                                                const ModelBuildOptions& options = {});
