// The render models of the maps' parts. Every part of a live, shown map
// that has a render instance (neither a motion nor a 2D part) is a model in
// the render model manager: its model file is the part's entry, its texture
// file the named entry of the part's model name (none without). The model is
// made the first frame the part is seen, takes the part's world matrix, its
// render flags as sort key, its sort id as draw order and its visible byte
// each frame, shows its own clip at the part's applied motion time with
// every visible motion part of its map sampled over it, and leaves the scene
// once its map is hidden or released. A 2D part is a model object of its
// own, placed and coloured (map colour scale x part colour) each frame and
// drawn by "TaskDraw2D" (queue 6) while its map is shown and idle. A part
// whose model cannot be made is named once and stays undrawn.
#pragma once
#include <cstdint>
#include <memory>

#include "gfx/model/sys_model.h"
#include "gfx/render/frame/model_manager.h"

class MaterialAnimSet;
class ModelDescription;

struct MapModelHooks {
  // Takes a model out of the scene once the draw side is past it; without
  // it the instance and the model are released at once.
  void (*retire)(KW::CRenderModelManager::Handle instance, std::unique_ptr<CSysModelData> data,
                 std::unique_ptr<CSysModelObj> obj) = nullptr;
  // The render key of a part in place of its render flags (the battle
  // stage's grounds take the units' shadows); 0 keeps the render flags.
  uint32_t (*renderKey)(uint64_t map, int32_t part) = nullptr;
};
void SetMapModelHooks(const MapModelHooks& hooks);

// The effects of fresh maps' parts (maps shown under a cover this frame)
// that the map task runs ahead before they are seen: each part's model
// effects with its world matrix.
struct MapWarmUpList {
  static constexpr int32_t kCapacity = 64;
  struct Entry {
    ModelDescription* effects = nullptr;
    Matrix4 world;
  } entries[kCapacity];
  int32_t count = 0;
};

// One frame of the part models (run by the map task after placing the
// parts): a model's attached effects advance a frame while the game is not
// paused, its part is visible, moving (speed above 0) and neither a motion
// nor a path-camera part; the parts of the `fresh` maps are listed into
// `warm` (up to its capacity).
void UpdateMapModels(const uint64_t* fresh = nullptr, int32_t freshCount = 0, MapWarmUpList* warm = nullptr);
// The 2D parts' draws of one frame ("TaskDraw2D": draw queue 1, priority
// 16).
void MapDraw2DFrame();
// With the game threads stopped: every part model released at once.
void ReleaseAllMapModelsNow();
// The part models made (render instances and 2D parts).
int32_t CountMapModels();
// The instance of a map part's model (0 for none).
KW::CRenderModelManager::Handle MapGetPartInstance(uint64_t map, int32_t part);
// The material set of a map part's model (null while it has none).
MaterialAnimSet* MapGetPartMaterials(uint64_t map, int32_t part);
// The model object of a map part (null while it has none).
CSysModelObj* MapGetPartModel(uint64_t map, int32_t part);
