/*
 * Turns FPS4 model packs into playable, drawable model instances. CSysModelData copies a model
 * file and an optional texture file into a Record, checks entries 0 to 9 and creates the textures.
 * CSysModelObj then builds an instance from entries 0 to 7, moves its clip time forward, poses it
 * and posts its draw steps to a render queue. The Record lists the instances built from it and is
 * not deleted until that list is empty. Release detaches a record or an instance from the calling
 * object and passes it to the render thread to be freed.
 */
#include "gfx/model/sys_model.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/model/camera_hooks.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/model_instance.h"
#include "gfx/render/mesh/model_switches.h"

namespace {

// Reads a whole file through the "sim:" file calls.
base::Status ReadWhole(const char* path, std::vector<uint8_t>* out) {
  std::string name = path ? path : "";
  // Five characters go with the prefix: "sim:/a/b.bin" is loaded as "a/b.bin".
  if (name.rfind("sim:/", 0) == 0) name = name.substr(5);
  uint32_t size = 0;
  void* data = LoadFile(name.c_str(), &size, false, false);
  if (!data) return base::Error::At("model pack: cannot read the file", 0, name);
  out->assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  MemFree(data);
  return {};
}

// Opens the pack of a record: model image as header and data, texture image
// as the second block.
bool OpenPack(CSysModelData::Record* r, FPS4Reader* reader) {
  reader->Init(r->model.data(), r->model.size(), r->model.data(), r->model.size(), r->texture.data(), r->texture.size(),
               true);
  return reader->valid;
}

// An entry's bytes. Only an entry marked absent reads as empty (so does one
// in the texture file when no texture file was given); an entry whose
// offset or size runs past the end of its file is damage.
base::Result<base::ByteView> Entry(const FPS4Reader& reader, uint32_t i) {
  if (!reader.HasEntry(i)) return base::ByteView();
  // The field mask comes first: a pack need not have the second-block field, and only with it does
  // the entry's flag mean anything.
  const bool inTextureFile = (reader.GetFieldMask() & kFPS4FieldSecondBlock) && reader.IsInSecondBlock(i) != 0;
  if (inTextureFile && reader.secondSize == 0) return base::ByteView();
  const void* p = reader.GetEntryData(i);
  if (!p)
    return base::Error::At("model pack: entry " + std::to_string(i) + " runs past the end of its file",
                           size_t(reader.GetEntryOffset(i)));
  return base::ByteView(p, reader.GetEntrySize(i));
}

// Entries 0-9 of a pack, each checked to fit its file.
base::Status ReadEntries(const FPS4Reader& reader, std::array<base::ByteView, 10>* out) {
  for (uint32_t i = 0; i < out->size(); ++i) {
    auto e = Entry(reader, i);
    if (!e.ok()) return e.error();
    (*out)[i] = *e;
  }
  return {};
}

}  // namespace

// ---- model data ---------------------------------------------------------------------

CSysModelData::~CSysModelData() {
  if (record_ && FreeStep(record_)) record_ = nullptr;
}

base::Status CSysModelData::Load(const char* modelPath, const char* texturePath) {
  std::vector<uint8_t> model, texture;
  base::Status s = ReadWhole(modelPath, &model);
  if (!s.ok()) return s;
  if (texturePath && *texturePath) {
    s = ReadWhole(texturePath, &texture);
    if (!s.ok()) return s;
  }
  // Both files are read before Create, so a failed read leaves the loaded record as it was.
  // Without a texture path the size is 0, and entries in the texture file then read as empty.
  s = Create(model.data(), model.size(), texture.data(), 0, texture.size());
  if (s.ok()) record_->name = modelPath;
  return s;
}

// Builds the whole record locally and swaps it in last, so on an error the old record stays in
// place.
base::Status CSysModelData::Create(const void* model, size_t size, const void* texture, int, size_t textureSize) {
  auto r = std::make_unique<Record>();
  r->model.assign(static_cast<const uint8_t*>(model), static_cast<const uint8_t*>(model) + size);
  if (texture)
    r->texture.assign(static_cast<const uint8_t*>(texture), static_cast<const uint8_t*>(texture) + textureSize);
  FPS4Reader reader;
  if (!OpenPack(r.get(), &reader)) return base::Error::At("model pack: not a usable FPS4 pack", 0);
  std::array<base::ByteView, 10> entries;
  if (base::Status s = ReadEntries(reader, &entries); !s.ok()) return s;
  base::ByteView header = entries[8], data = entries[9];
  if (!header.empty()) {
    // The entry lies in the record's own copy, so the header can be swapped in place while the
    // caller's buffer stays as it was.
    void* h = const_cast<uint8_t*>(header.data());
    if (!TextureBlockSwapHeader(h, header.size()))
      return base::Error::At("model pack: texture block header damaged", 0);
    r->textureWork.assign(GetTextureBlockWorkSize(h, header.size()) + 16, 0);
    // Rounds the work pointer up to 16: an address ending in 8 skips 8 bytes, an aligned one none.
    // The 16 extra bytes above cover the largest skip, 15.
    uint8_t* work = r->textureWork.data() + ((16 - reinterpret_cast<uintptr_t>(r->textureWork.data()) % 16) % 16);
    if (!CreateTexturesFromBlock(&r->block, h, header.size(), data.data(), data.size(), work))
      return base::Error::At("model pack: texture block refused", 0);
  }
  if (record_) Release();
  record_ = r.release();
  return {};
}

// The flag lets this run ahead of the free and again from FreeStep, while the textures are
// released once.
bool CSysModelData::ReleaseTexturesStep(void* p) {
  auto* r = static_cast<Record*>(p);
  if (!r->texturesReleased) {
    ReleaseTexturesFromBlock(&r->block);
    r->texturesReleased = true;
  }
  return true;
}

// Refuses while instances are left: a built instance points to this record as its owner, and
// FreeInstance edits the list in it.
bool CSysModelData::FreeStep(void* p) {
  auto* r = static_cast<Record*>(p);
  if (!r->instances.empty()) return false;
  ReleaseTexturesStep(r);
  delete r;
  return true;
}

void CSysModelData::Release() {
  if (!record_) return;
  Record* r = record_;
  // Detached before the hand-over, so this object can load again while the old record waits for
  // its instances to go.
  record_ = nullptr;
  DeferToRenderThread(&FreeStep, &ReleaseTexturesStep, r, false);
}

void CSysModelData::ReleaseWait() {
  if (!record_) return;
  Record* r = record_;
  record_ = nullptr;
  DeferToRenderThread(&FreeStep, &ReleaseTexturesStep, r, true);
}

// ---- model objects -------------------------------------------------------------------

CSysModelObj::CSysModelObj() { MtxIdentity(&world_); }

CSysModelObj::~CSysModelObj() {
  if (instance_) ReleaseNow();
}

base::Status CSysModelObj::Create(CSysModelData* data) {
  if (!data || !data->record()) return base::Error::At("model object: model data not loaded", 0);
  // The old instance goes before the new pack is checked, so a failure further down leaves the
  // object empty.
  if (instance_) ReleaseNow();
  CSysModelData::Record* r = data->record();
  FPS4Reader reader;
  if (!OpenPack(r, &reader)) return base::Error::At("model pack: not a usable FPS4 pack", 0);
  std::array<base::ByteView, 10> entries;
  if (base::Status s = ReadEntries(reader, &entries); !s.ok()) return s;
  ModelPackEntries e;
  for (uint32_t i = 0; i < 8; ++i) e.entry[i] = entries[i];
  e.entry1 = const_cast<uint8_t*>(e.entry[1].data());
  ModelBuildOptions options;
  options.sourceB = sourceFlag_ != 0;
  options.name = r->name;
  auto built = BuildModelInstance(e, options);
  if (!built.ok()) return built.error();
  // Owner and list entry are set together; FreeInstance needs the one to remove the other.
  built.value()->owner = r;
  r->instances.push_back(built.value().get());
  Adopt(built.value().release());
  return {};
}

// Takes ownership and restarts playback at time 0 with speed 1 and no looping. users_ goes up here
// and down once in Release or ReleaseNow.
void CSysModelObj::Adopt(ModelInstance* instance) {
  if (instance_) ReleaseNow();
  instance_ = instance;
  MtxIdentity(&world_);
  speed_ = 1.0f;
  color_[0] = color_[1] = color_[2] = color_[3] = 1.0f;
  current_ = loopStart_ = 0.0f;
  looping_ = false;
  playing_ = true;
  effectsOwned_ = 1;
  end_ = instance_->clip.length();
  ++users_;
}

void CSysModelObj::SampleAndPose() {
  ModelInstance& i = *instance_;
  i.skeleton->SampleMotion(&i.clip, current_, 1.0f, kSampleBase, 0);
  i.morphs.Sample(&i.clip, current_, 1.0f, kSampleBase);
  i.materials.Sample(&i.clip, current_, 1.0f, kSampleBase);
  i.model.Sample(&i.clip, current_, 1.0f, kSampleBase);
  // Comes last, because the matrices are worked out from the local pose sampled above.
  i.skeleton->UpdateMatrices(nullptr, 3, nullptr, 1.0f / 60.0f);
}

void CSysModelObj::Update() {
  if (!instance_) return;
  // Clip time is in milliseconds and a call counts as one sixtieth of a second: speed 1 adds
  // 16.67, sixty calls add 1000.
  const float t = current_ + speed_ * 1000.0f / 60.0f;
  current_ = t;
  if (t > end_) {
    if (looping_) {
      // Time past the end is dropped: with an end of 500, t = 510 goes to loopStart_ and not 10
      // beyond it.
      current_ = loopStart_;
      playing_ = true;
    } else {
      current_ = end_;
      playing_ = false;
    }
  }
  SampleAndPose();
  instance_->model.Update(1.0f / 60.0f, &world_, int(GetRenderFrameCounter()));
}

void CSysModelObj::SetFrame(float time) {
  if (!instance_) return;
  current_ = std::min(time, end_);
  SampleAndPose();
}

float CSysModelObj::GetEndFrame() const { return instance_ ? instance_->clip.length() : 0.0f; }

void CSysModelObj::SetMorphWeight(const char* name, float value) {
  if (!instance_) return;
  // An unknown name gives a negative key and is ignored; the 64-bit type leaves room for that
  // beside every 32-bit key.
  const int64_t key = instance_->morphs.FindKeyByName(name);
  if (key >= 0) instance_->morphs.SetWeightByName(uint32_t(key), value, 1.0f);
}

void CSysModelObj::StopEffects() {
  if (instance_) instance_->model.StopAll();
}
void CSysModelObj::ShowEffects() {
  if (instance_) instance_->model.Show();
}
void CSysModelObj::HideEffects() {
  if (instance_) instance_->model.Hide();
}
void CSysModelObj::PauseEffects() {
  if (instance_) instance_->model.Pause();
}
void CSysModelObj::ResumeEffects() {
  if (instance_) instance_->model.Resume();
}
bool CSysModelObj::IsEffectBusy() { return instance_ && instance_->model.IsBusy(); }
// Nodes carry no attached objects yet, so an instance is never held by them.
bool CSysModelObj::IsBusy() { return false; }

namespace {

void DrawWorld(void* data) { GfxSetWorldMatrix(static_cast<const Matrix4*>(data)); }
void DrawColor(void* data) {
  const float* c = static_cast<const float*>(data);
  SetModelColorConstant(c[0], c[1], c[2], c[3]);
}
void DrawBegin(uint8_t) { BeginModelDrawState(); }
void DrawEnd(uint8_t) { EndModelDrawState(); }
void DrawPrepare(void* model) { static_cast<ModelDescription*>(model)->PrepareDeformed(); }
void DrawPass(void* model, uint32_t pass) { static_cast<ModelDescription*>(model)->Draw(int(pass)); }
// Sets the colour to white and blend, filter and draw mode to fixed values, so later draws don't
// inherit the model's.
void DrawRestore(uint8_t) {
  SetModelColorConstant(1, 1, 1, 1);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(5, 1, 6, 1, 1, 2);
  GfxSetSamplerFilter(0, 2, 2, 0);
  SetModelDrawMode(0);
}

}  // namespace

void CSysModelObj::Draw(int queue, int32_t priority) {
  if (!instance_) return;
  const ModelCameraHooks& camera = GetModelCameraHooks();
  // A hook that returns true has dealt with the world matrix; otherwise the matrix is copied into
  // the queue, since world_ may change before the callback runs.
  if (!camera.applyWorld || !camera.applyWorld(queue, priority, world_)) {
    void* world = RenderQueueCopyData(queue, &world_, sizeof world_);
    if (!world) return;
    PostRenderDataCallback(queue, priority, &DrawWorld, world);
  }
  void* color = RenderQueueCopyData(queue, color_, sizeof color_);
  if (!color) return;
  // The model goes in by pointer, not as a copy, so the instance must outlive the posted
  // callbacks.
  ModelDescription* model = &instance_->model;
  PostRenderDataCallback(queue, priority, &DrawColor, color);
  PushDrawCallbackB(queue, priority, &DrawBegin, 0);
  PostRenderObjectCallback(queue, priority, &DrawPrepare, model);
  for (uint32_t pass : {0u, 1u, 101u}) PostRenderObjectCallbackInt(queue, priority, &DrawPass, model, pass);
  PushDrawCallbackB(queue, priority, &DrawEnd, 0);
  PushDrawCallbackB(queue, priority, &DrawRestore, 0);
}

void CSysModelObj::FreeInstance(ModelInstance* instance) {
  if (!instance) return;
  if (instance->owner) {
    auto& list = instance->owner->instances;
    // Leaving the owner's list is what lets FreeStep delete the record later.
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
  }
  delete instance;
}

void CSysModelObj::ReleaseNow() {
  if (!instance_) return;
  --users_;
  if (effectsOwned_) instance_->model.StopAll();
  FreeInstance(instance_);
  instance_ = nullptr;
}

void CSysModelObj::Release() {
  if (!instance_) return;
  --users_;
  if (effectsOwned_) instance_->model.StopAll();
  ModelInstance* inst = instance_;
  instance_ = nullptr;
  // The first callback deletes the instance and takes it off its owner's list; the second reports
  // whether its mesh is no longer busy.
  DeferToRenderThread(
      [](void* p) {
        FreeInstance(static_cast<ModelInstance*>(p));
        return true;
      },
      [](void* p) { return !static_cast<ModelInstance*>(p)->model.IsMeshBusy(); }, inst, false);
}
