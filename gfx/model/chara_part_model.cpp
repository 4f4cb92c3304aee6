// Model objects of character parts.
#include "gfx/model/chara_part_model.h"

#include <string>

#include "gfx/model/chara_model_tables.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/mesh/particle_emitter.h"

namespace {

// Puts the part and section in front of the reason, so a failure reads like "BODY cluster data:
// reason".
base::Error In(base::Error e, const char* part, const char* section) {
  e.what = std::string(part) + " " + section + ": " + e.what;
  return e;
}

}  // namespace

CharaPartModel::~CharaPartModel() {
  // The emitters' particles read the skeleton's and materials' values: they
  // go first.
  model.ReleaseEmitters();
  // Meshes go before the frame block, because the model was opened with a pointer to it.
  model.ReleaseMeshes();
  FrameTripleBuffer::Destroy(&frame);
}

base::Result<std::unique_ptr<CharaPartModel>> BuildCharaPartModel(const CharaModelPart& part, Skeleton* skeleton,
                                                                  int table, MaterialAnimSet* materials) {
  if (!part.mesh || part.meshSize == 0) return base::Error::At(std::string(part.name) + ": no mesh data", 0);
  auto p = std::make_unique<CharaPartModel>();
  p->meshData.assign(part.mesh, part.mesh + part.meshSize);
  uint8_t* entry1 = p->meshData.data();
  const size_t size1 = p->meshData.size();
  const uint32_t work = ModelDescription::GetWorkSize(entry1, size1);
  // A work size of 0 still gets a 16-byte block, so the frame passed to Open below is initialised
  // in that case too.
  if (!FrameTripleBuffer::Init(&p->frame, nullptr, work ? work : 16, 0))
    return base::Error::At(std::string(part.name) + ": per-frame work block not allocated", 0);
  const base::ByteView geometry = part.vertices ? base::ByteView(part.vertices, part.verticesSize) : base::ByteView();
  // Open receives addresses inside *p. The object is on the heap and can't be copied, so these
  // stay valid when the unique_ptr is returned; meshData must not be resized after this.
  auto model = ModelDescription::Open(entry1, size1, geometry, {&p->frame, 0});
  // An early return destroys p, so its destructor releases whatever has been set up so far.
  if (!model.ok()) return In(model.error(), part.name, "mesh data");
  p->model = std::move(model.value());
  if (!p->model.IsOpen()) return base::Error::At(std::string(part.name) + ": mesh data holds no model", 0);
  if (part.clusters && part.clustersSize > 0) {
    auto links = BoneLinkSet::Init(base::ByteView(part.clusters, part.clustersSize));
    if (!links.ok()) return In(links.error(), part.name, "cluster data");
    p->links = std::move(links.value());
  }
  if (part.animation && part.animationSize > 0) {
    base::Status clip = MotionClip::Init(&p->clip, part.animation, part.animationSize);
    if (!clip.ok()) return In(clip.error(), part.name, "animation data");
    p->hasClip = true;
  }
  if (materials) p->model.BindMaterials(materials);
  p->model.BindTrackSet(&p->morphs, 0);
  if (skeleton) {
    p->model.BindSkeleton(skeleton, table);
    // Links are bound even when the part has no cluster data; links is then still the
    // default-built set.
    p->links.BindSkeleton(skeleton, table);
  }
  p->model.SetSystem(ModelEffectSourceA());
  return p;
}
