/*
 * Builds a ModelInstance from a pack's entries. The work sizes of skeleton, model, morphs and
 * materials are added up first, one triple-buffered block is allocated for them, and each part is
 * then opened at its own offset. Binding comes last, when all parts sit at their final addresses.
 */
#include "gfx/model/model_instance.h"

#include "gfx/render/mesh/particle_emitter.h"

namespace {

// Rounds up to a multiple of 16, so that each part's offset is one too: 100 becomes 112, and 112
// stays.
uint32_t Round16(uint32_t v) { return (v + 15) & ~15u; }

base::Error In(base::Error e, const char* entry) {
  e.what = std::string(entry) + ": " + e.what;
  return e;
}

}  // namespace

// Matches anywhere in the name and is case-sensitive; a name with neither string gives 0.
int MeshFixModeForName(std::string_view name) {
  if (name.find("EBG_HIS_D01.HRC") != std::string_view::npos) return 1;
  if (name.find("EBG_HIS_D00.HRC") != std::string_view::npos) return 2;
  return 0;
}

ModelInstance::~ModelInstance() {
  // The emitters' particles read the skeleton's and materials' values: they
  // go first.
  model.ReleaseEmitters();
  model.ReleaseMeshes();
  FrameTripleBuffer::Destroy(&frame);
}

base::Result<std::unique_ptr<ModelInstance>> BuildModelInstance(const ModelPackEntries& e,
                                                                const ModelBuildOptions& options) {
  // The early returns below destroy this object, so its destructor also has to handle a partly
  // built instance.
  auto inst = std::make_unique<ModelInstance>();
  // Sizes: the skeleton's bone count comes from a first reading of entry 0.
  std::vector<base::ByteView> tables{e.entry[0]};
  uint32_t bones = 0;
  {
    // This skeleton gets no frame block and only serves to count bones; the one that is kept is
    // opened again below.
    auto probe = Skeleton::Init(tables);
    if (!probe.ok()) return In(probe.error(), "entry 0");
    bones = uint32_t(probe->BoneCount());
  }
  const uint32_t skeletonWork = Round16(GetSkeletonWorkSize(bones));
  const uint32_t modelWork = Round16(ModelDescription::GetWorkSize(e.entry1, e.entry[1].size()));
  const uint32_t morphWork = Round16(TrackSet3::GetWorkSize(e.entry[3]));
  const uint32_t materialWork = Round16(MaterialAnimSet::GetWorkSize(e.entry[6]));
  // Added in 64 bits, because four 32-bit sizes could wrap and slip under the limit.
  const uint64_t total = uint64_t(skeletonWork) + modelWork + morphWork + materialWork;
  if (total > 0x40000000) return base::Error::At("model pack: per-frame work too large", 0);
  if (!FrameTripleBuffer::Init(&inst->frame, nullptr, uint32_t(total ? total : 16), 0))
    return base::Error::At("model pack: per-frame work block not allocated", 0);
  uint32_t offset = 0;

  SkeletonOptions so;
  so.frame = &inst->frame;
  so.workOffset = offset;
  auto skeleton = Skeleton::Init(tables, so);
  if (!skeleton.ok()) return In(skeleton.error(), "entry 0");
  inst->skeleton.emplace(std::move(skeleton.value()));
  // Offsets advance in the order of the sum above by the same rounded sizes, which keeps the parts
  // from overlapping.
  offset += skeletonWork;

  ModelDescriptionOptions mo;
  mo.frame = &inst->frame;
  mo.workOffset = offset;
  mo.meshFixMode = MeshFixModeForName(options.name);
  // Open gets entry 1 through its own pointer because it may convert a big-endian header in place.
  auto model = ModelDescription::Open(e.entry1, e.entry[1].size(), e.entry[2], mo);
  if (!model.ok()) return In(model.error(), "entry 1");
  inst->model = std::move(model.value());
  offset += modelWork;

  auto morphs = TrackSet3::Init(e.entry[3], {&inst->frame, offset});
  if (!morphs.ok()) return In(morphs.error(), "entry 3");
  inst->morphs = std::move(morphs.value());
  offset += morphWork;

  // Entries 4 and 5 take no space in the frame block, so the offset stays where the materials
  // begin.
  auto records = TrackSet4::Init(e.entry[4]);
  if (!records.ok()) return In(records.error(), "entry 4");
  inst->records = std::move(records.value());

  auto links = BoneLinkSet::Init(e.entry[5]);
  if (!links.ok()) return In(links.error(), "entry 5");
  inst->links = std::move(links.value());

  auto materials = MaterialAnimSet::Init(e.entry[6], {&inst->frame, offset});
  if (!materials.ok()) return In(materials.error(), "entry 6");
  inst->materials = std::move(materials.value());

  // The clip is optional: an empty entry 7 is no error and leaves it as constructed.
  if (!e.entry[7].empty()) {
    base::Status clip = MotionClip::Init(&inst->clip, e.entry[7].data(), e.entry[7].size());
    if (!clip.ok()) return In(clip.error(), "entry 7");
  }
  inst->materials.ResolveTextures();

  // The parts keep each other's addresses from here on. They live in the heap object, so returning
  // the unique_ptr does not move them.
  Skeleton* s = &*inst->skeleton;
  inst->model.BindSkeleton(s, 0);
  inst->model.BindMaterials(&inst->materials);
  inst->model.BindTrackSet(&inst->morphs, 0);
  inst->records.SetData(s);
  inst->links.BindSkeleton(s, 0);
  s->SetOwner(&inst->links);
  inst->model.SetSystem(options.sourceB ? ModelEffectSourceB() : ModelEffectSourceA());
  return inst;
}
