/*
 * Turns entry 1 of a model pack into tables of pointers and runtime state, then answers per-frame
 * questions from them. Open bounds-checks the tables and offsets it uses, so later accessors
 * follow the same offsets without checking again. BindSkeleton then turns the stored ids into bone
 * indices; until it runs they are -1, and SetSystem and Update skip every emitter. Sample writes
 * the animated floats into the work area, and Update and the getters read them back by position:
 * nodes first, then emitters, then effects. Records are raw pointers into entry 1, so that memory
 * must outlive the description.
 */
#include "gfx/model/model_description.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/model/model_deform.h"
#include "gfx/model/motion_clip.h"
#include "gfx/model/skeleton.h"

namespace {

constexpr uint32_t kVersion = 0x10000;
// kVersion with its four bytes reversed. Reading it little-endian means the header was stored in
// the other byte order.
constexpr uint32_t kVersionSwapped = 0x00000100;
constexpr size_t kHeaderBytes = 36;

uint32_t Swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); }

struct Counts {
  uint32_t m, g, n, p, l, x, emitterLayout;
};

// The header's counts, read in machine order after an optional swap
// (without touching the entry).
bool ReadCounts(const uint8_t* e, size_t size, Counts* c) {
  // Testing the size first makes the nine 4-byte loads below stay within the 36 header bytes.
  if (!e || size < kHeaderBytes) return false;
  uint32_t w[9];
  for (int i = 0; i < 9; ++i) w[i] = base::LoadU32LE(e + 4 * i);
  if (w[0] == kVersionSwapped)
    for (uint32_t& v : w) v = Swap32(v);
  // Tested after the swap, so both byte orders pass through the one comparison. On failure *c is
  // left untouched.
  if (w[0] != kVersion) return false;
  *c = Counts{w[3], w[4], w[5], w[6], w[7], w[8], w[2]};
  return true;
}

// Four floats per node, two per emitter, three per effect. With 2 nodes, 1 emitter and 1 effect
// that is 8 + 2 + 3 = 13. The ull factors keep the sum in 64 bits, since the counts are full
// 32-bit values from the entry.
uint64_t OutputFloats(const Counts& c) { return 4ull * c.n + 2ull * c.p + 3ull * c.x; }

base::Error Bad(const std::string& what, size_t offset) {
  return base::Error::At("model description: " + what, offset);
}

// Target of an offset counted from its field (0 = none); false when it
// points outside the entry.
bool Relative(size_t size, size_t field, int32_t offset, size_t* out) {
  // Signed 64-bit arithmetic lets an offset point backwards without wrapping: field 100 with
  // offset -40 gives 60, while field 20 with offset -40 gives -20 and is refused.
  const int64_t t = int64_t(field) + offset;
  if (t < 0 || uint64_t(t) >= size) return false;
  *out = size_t(t);
  return true;
}

}  // namespace

uint32_t ModelDescription::GetWorkSize(const uint8_t* entry1, size_t size1) {
  Counts c;
  // Counts whose default table cannot fit the entry never open: no work.
  if (!ReadCounts(entry1, size1, &c) || OutputFloats(c) > size1 / 4) return 0;
  // The first 16 bytes hold the visibility word, and the floats follow, rounded up to a multiple
  // of 16. Six floats are 24 bytes, which round to 32 and give 48 in total.
  const uint64_t bytes = 16 + (OutputFloats(c) * 4 + 15) / 16 * 16;
  // A size that would not fit the 32-bit result is reported as 0, the same answer as for an entry
  // that stays empty.
  return bytes > 0xFFFFFFF0u ? 0 : uint32_t(bytes);
}

// Works in two passes: first the position of every table is found from the counts, then records
// are read and their offsets checked. The header is converted between the two, so an entry refused
// in the second pass may already be converted; opening it again still works, because it then reads
// as kVersion.
base::Result<ModelDescription> ModelDescription::Open(uint8_t* entry1, size_t size1, base::ByteView entry2,
                                                      const ModelDescriptionOptions& options) {
  ModelDescription d;
  if (!entry1 || size1 == 0) return d;
  if (size1 < kHeaderBytes) return Bad("header does not fit", 0);
  Counts c;
  if (!ReadCounts(entry1, size1, &c)) return d;  // another version: stays empty
  const base::ByteView e(entry1, size1);

  // Locate every table before anything is built.
  uint64_t pos = kHeaderBytes;
  // Reserves the next table at pos. On failure pos stays at the start of the table that did not
  // fit, which becomes the offset in the error. On success pos never exceeds size1, and the
  // unsigned subtractions in the emitter loop rely on that.
  auto table = [&](uint64_t count, uint64_t bytes, const char*, uint64_t* at) -> bool {
    *at = pos;
    if (count * bytes > size1 - std::min<uint64_t>(pos, size1)) return false;
    pos += count * bytes;
    return true;
  };
  uint64_t headers, entries, records, palette, nodes, links, effects, defaults;
  if (!table(c.m, 32, "mesh headers", &headers) || !table(c.m, 16, "mesh table", &entries) ||
      !table(c.m, 60, "mesh records", &records) || !table(c.g, 4, "palette", &palette) ||
      !table(c.n, 12, "nodes", &nodes))
    return Bad("mesh, palette or node table runs past the entry", size_t(pos));
  std::vector<uint64_t> emitterAt;
  // Emitter records vary in length, so they must be walked one by one to find where the links
  // begin. The size word counts the 16-byte header too; requiring at least 16 makes each step
  // advance, so a huge count soon runs out of entry.
  for (uint32_t i = 0; i < c.p; ++i) {
    if (16 > size1 - pos) return Bad("emitter record runs past the entry", size_t(pos));
    const uint32_t rs = base::LoadU32LE(entry1 + pos + 4);
    if (rs < 16) return Bad("emitter record smaller than its header", size_t(pos));
    if (rs > size1 - pos) return Bad("emitter record runs past the entry", size_t(pos));
    emitterAt.push_back(pos);
    pos += rs;
  }
  if (!table(c.l, 28, "links", &links) || !table(c.x, 8, "effects", &effects) ||
      !table(OutputFloats(c), 4, "defaults", &defaults))
    return Bad("link, effect or default table runs past the entry", size_t(pos));

  // Now convert the header in place (once: afterwards it reads 0x10000).
  if (base::LoadU32LE(entry1) == kVersionSwapped)
    for (int i = 0; i < 9; ++i) base::StoreU32LE(entry1 + 4 * i, Swap32(base::LoadU32LE(entry1 + 4 * i)));

  // Checks a string offset held in a record, with 0 accepted as "no name". NameAt later turns the
  // same field into a pointer without checking, so a name field read through it has to pass here
  // first.
  auto name = [&](size_t field) -> bool {
    const int32_t off = int32_t(base::LoadU32LE(entry1 + field));
    size_t at;
    const char* s;
    return off == 0 || (Relative(size1, field, off, &at) && e.CString(at, &s));
  };

  d.meshes_.resize(c.m);
  for (uint32_t i = 0; i < c.m; ++i) {
    // Mesh i is spread over three parallel tables of 32, 16 and 60 bytes, all indexed alike.
    const size_t r = size_t(records + 60ull * i);
    ModelMeshRuntime& m = d.meshes_[i];
    m.header = entry1 + headers + 32ull * i;
    m.tableEntry = entry1 + entries + 16ull * i;
    m.record = entry1 + r;
    m.flags = base::LoadU32LE(entry1 + r);
    m.passWord = base::LoadU32LE(entry1 + r + 48);
    m.vertexFormat = base::LoadU32LE(entry1 + r + 36);
    m.vertexCount = base::LoadU32LE(entry1 + r + 40);
    if (!name(r + 52) || !name(r + 56)) return Bad("mesh name outside the entry", r);
    size_t at;
    const int32_t sub = int32_t(base::LoadU32LE(entry1 + r + 24));
    if (sub != 0) {
      if (!Relative(size1, r + 24, sub, &at)) return Bad("mesh subset table outside the entry", r + 24);
      m.subsets = e.Sub(at, size1 - at);
    }
    const int32_t src = int32_t(base::LoadU32LE(entry1 + r + 28));
    if (src != 0) {
      if (!Relative(size1, r + 28, src, &at)) return Bad("mesh deformation source outside the entry", r + 28);
      m.source = e.Sub(at, size1 - at);
    }
    if (m.vertexCount != 0) {
      const int32_t geo = int32_t(base::LoadU32LE(entry1 + r + 20));
      // Unlike the offsets above, this one counts from the start of entry 2 and not from its own
      // field, so 0 is a valid position.
      if (geo < 0 || size_t(geo) >= entry2.size()) return Bad("mesh geometry outside entry 2", r + 20);
      m.geometry = entry2.Sub(size_t(geo), entry2.size() - size_t(geo));
    } else {
      // A mesh without vertices keeps its slot, so that mesh indices still match the tables in the
      // entry.
      m.flags |= MeshFlag::kNoGeometry;
    }
    // A mesh whose vertex format disagrees with its morph flag would be
    // deformed into jobs sized for the other kind: it is not deformed.
    if (((m.vertexFormat ^ m.flags) & 0x200) != 0) m.flags &= ~(MeshFlag::kSkinned | MeshFlag::kMorphed);
    if (m.vertexCount != 0) {
      ModelMeshSource source;
      source.vertices = m.geometry;
      if (src != 0) {
        // The source lies in entry 1, which the mesh may rewrite (planar
        // morph data is interleaved in place).
        source.second = entry1 + (m.source.data() - entry1);
        source.secondSize = m.source.size();
      }
      source.vertexFormat = m.vertexFormat;
      source.mainStride = base::LoadU32LE(entry1 + r + 32);
      source.vertexCount = m.vertexCount;
      source.secondStride = 24;
      source.subsets = m.subsets;
      // The layout nibble is bits 4 to 7 of the flags: 0x110 gives 1 and selects 4, while any
      // other nibble selects 5.
      source.primitiveType = ((m.flags >> 4) & 0xF) == 1 ? 4 : 5;
      source.meshParameter = int32_t(base::LoadU32LE(entry1 + r + 44));
      source.secondHeader = base::ByteView(m.header + 16, 16);
      source.fix = ModelMeshFix{options.meshFixMode, int(i)};
      // A mesh whose data does not fit stays empty and draws nothing; the
      // rest of the model is still usable.
      (void)ModelMesh::Create(&m.mesh, source);
    }
    // Each mesh is counted once, and morphing wins: flags 0x300 add to morphed_ and not to
    // skinned_.
    if (m.flags & MeshFlag::kMorphed)
      ++d.morphed_;
    else if (m.flags & MeshFlag::kSkinned)
      ++d.skinned_;
  }
  // -1 marks a palette slot with no bone, which is the state until BindSkeleton looks the ids up.
  d.palette_.assign(c.g, -1);
  for (uint32_t i = 0; i < c.n; ++i) {
    const size_t r = size_t(nodes + 12ull * i);
    if (!name(r + 8)) return Bad("node name outside the entry", r + 8);
    d.nodes_.push_back(Node{entry1 + r});
  }
  for (uint64_t at : emitterAt) d.emitters_.push_back(Emitter{entry1 + at});
  for (uint32_t i = 0; i < c.l; ++i) {
    const size_t r = size_t(links + 28ull * i);
    const int32_t off = int32_t(base::LoadU32LE(entry1 + r + 24));
    size_t at;
    // GetEntryData adds this offset without a bounds check of its own, so a bad one has to be
    // refused here.
    if (off != 0 && !Relative(size1, r + 24, off, &at)) return Bad("link data outside the entry", r + 24);
    d.links_.push_back(Link{entry1 + r});
  }
  for (uint32_t i = 0; i < c.x; ++i) d.effects_.push_back(Effect{entry1 + effects + 8ull * i});

  // The count was checked against the entry when the table was located, so this allocation is
  // bounded by the entry's size.
  d.defaults_.resize(OutputFloats(c));
  for (size_t i = 0; i < d.defaults_.size(); ++i) d.defaults_[i] = base::LoadF32LE(entry1 + defaults + 4 * i);
  // Two channels per node, two per emitter and three per effect. The low digits add up to the 4, 2
  // and 3 floats that OutputFloats counts. This order must match the tracks pushed in Sample and
  // the indices computed by the getters, or values land in the wrong slots.
  for (uint32_t i = 0; i < c.n; ++i) d.descriptors_.insert(d.descriptors_.end(), {0x103u, 0x101u});
  for (uint32_t i = 0; i < c.p; ++i) d.descriptors_.insert(d.descriptors_.end(), {0x101u, 0x101u});
  for (uint32_t i = 0; i < c.x; ++i) d.descriptors_.insert(d.descriptors_.end(), {0x101u, 0x101u, 0x101u});

  // Emitter work, each rounded up to 16 bytes.
  uint32_t work = 0;
  for (Emitter& em : d.emitters_) {
    em.workOffset = work;
    // A record needing 40 bytes takes 48, so every offset stays a multiple of 16.
    work += (GetRenderItemSize(em.record) + 15) / 16 * 16;
  }
  // The 16 spare bytes cover what At may skip to reach an aligned address in the buffer.
  d.emitterWork_.bytes.assign(work + 16, 0);
  for (const Emitter& em : d.emitters_) d.emitterWork_.offsets.push_back(em.workOffset);

  d.entry_ = e;
  // Set only once every check has passed; a default-constructed description stays closed, and most
  // operations test this flag.
  d.open_ = true;
  d.frame_ = options.frame;
  d.workOffset_ = options.workOffset;
  // Without a frame block the description owns the same layout: four floats' room for the
  // visibility word, then the outputs from index 4.
  if (!d.frame_) d.ownOutputs_.assign(16 / 4 + d.defaults_.size(), 0.0f);
  uint32_t visibility = 1;
  // The visibility word starts at 1. It is copied as bytes because the owned storage is an array
  // of floats.
  std::memcpy(d.frame_ ? d.frame_->work + d.workOffset_ : reinterpret_cast<uint8_t*>(d.ownOutputs_.data()), &visibility,
              4);
  // Init writes into the emitter area, so this has to follow the assignment of both its bytes and
  // its offsets.
  for (size_t i = 0; i < d.emitters_.size(); ++i) {
    ParticleEmitter::Init(d.emitters_[i].record, d.EmitterWork(int(i)), c.emitterLayout);
  }
  d.order0_.resize(c.m);
  d.order1_.resize(c.m);
  // Both draw orders start as mesh order, so they are valid permutations before any sort.
  for (uint32_t i = 0; i < c.m; ++i) d.order0_[i] = d.order1_[i] = int32_t(i);
  // Fills the outputs with the defaults at full weight, so the getters and Update have values
  // before the first Sample.
  SampleDefaultChannels(d.Outputs(), d.descriptors_.size(), d.descriptors_.data(), d.defaults_.data(), 1.0f, 0);
  return d;
}

void* ModelDescription::EmitterWork(int i) {
  if (i < 0 || size_t(i) >= emitters_.size()) return nullptr;
  return emitterWork_.At(size_t(i));
}

// Moving the vector keeps its heap buffer, so particles that point into the bytes stay valid. The
// source is emptied explicitly so that its destructor finds no offsets and does not release
// emitters now owned here.
ModelDescription::EmitterArea::EmitterArea(EmitterArea&& o) noexcept
    : bytes(std::move(o.bytes)), offsets(std::move(o.offsets)) {
  o.bytes.clear();
  o.offsets.clear();
}

ModelDescription::EmitterArea& ModelDescription::EmitterArea::operator=(EmitterArea&& o) noexcept {
  if (this == &o) return *this;
  // The emitters held so far must let go of their particles before their bytes are replaced.
  Release();
  bytes = std::move(o.bytes);
  offsets = std::move(o.offsets);
  o.bytes.clear();
  o.offsets.clear();
  return *this;
}

void* ModelDescription::EmitterArea::At(size_t i) {
  if (i >= offsets.size() || bytes.empty()) return nullptr;
  uint8_t* base = bytes.data();
  // Skips to the next multiple of 16: an address ending in hex 8 moves on by 8, and the outer
  // modulo turns a skip of 16 into 0 for one already aligned.
  uint8_t* aligned = base + ((16 - reinterpret_cast<uintptr_t>(base) % 16) % 16);
  return aligned + offsets[i];
}

// Releases the emitters while their bytes still exist, then drops the offsets, so a second call
// does nothing and At returns null from then on.
void ModelDescription::EmitterArea::Release() {
  for (size_t i = 0; i < offsets.size(); ++i) ParticleEmitter::Release(At(i));
  offsets.clear();
  bytes.clear();
}

float* ModelDescription::Outputs() {
  // The 16 bytes skipped hold the visibility word at workOffset_.
  if (frame_) return reinterpret_cast<float*>(frame_->work + workOffset_ + 16);
  return ownOutputs_.empty() ? nullptr : ownOutputs_.data() + 4;
}

const float* ModelDescription::DrawOutputs() const {
  if (frame_) {
    // Reads the draw copy, falling back to the work side while the frame block has none.
    const uint8_t* copy = frame_->draw ? frame_->draw : frame_->work;
    return reinterpret_cast<const float*>(copy + workOffset_ + 16);
  }
  return ownOutputs_.empty() ? nullptr : ownOutputs_.data() + 4;
}

// Reads the work side, the one Sample writes. The index is not checked here, so callers must check
// theirs first.
float ModelDescription::Output(size_t index) const {
  const float* o = frame_ ? reinterpret_cast<const float*>(frame_->work + workOffset_ + 16)
                          : (ownOutputs_.empty() ? nullptr : ownOutputs_.data() + 4);
  return o ? o[index] : 0.0f;
}

const char* ModelDescription::NameAt(const uint8_t* field) const {
  const int32_t off = int32_t(base::LoadU32LE(field));
  // Offsets count from the field that holds them, so 0 would point at the field itself and is free
  // to mean "none".
  if (off == 0) return nullptr;
  return reinterpret_cast<const char*>(field + off);  // checked when opened
}

// ---- binding -----------------------------------------------------------------------

void ModelDescription::BindSkeleton(const Skeleton* skeleton, int table) {
  if (!open_ || !skeleton) return;
  skeleton_ = skeleton;
  for (ModelMeshRuntime& m : meshes_) {
    m.bone = skeleton->FindBone(base::LoadU32LE(m.record + 12), table);
    // Reuses the no-geometry flag to hide a mesh that asks for a bone this skeleton does not have.
    if (m.bone < 0 && (m.flags & MeshFlag::kHideWithoutBone)) m.flags |= MeshFlag::kNoGeometry;
    // The bone's nibble lands in the kBillboardMask bits: 3 becomes 0x03000000.
    if (m.bone >= 0) m.flags |= skeleton->GetBoneFlagNibble(m.bone) << 24;
  }
  // Finds the palette again by repeating Open's layout: 108 is the 32 + 16 + 60 bytes each mesh
  // takes in the three mesh tables. With two meshes it starts at 36 + 216 = 252. A change to the
  // table order in Open has to be made here too.
  const size_t paletteAt = kHeaderBytes + 108ull * meshes_.size();
  for (size_t i = 0; i < palette_.size(); ++i)
    palette_[i] = skeleton->FindBone(base::LoadU32LE(entry_.data() + paletteAt + 4 * i), table);
  // The bone id sits at a different place in each kind of record: +4 for nodes, +8 for emitters,
  // +12 for links and the first word for effects.
  for (Node& n : nodes_) n.bone = skeleton->FindBone(base::LoadU32LE(n.record + 4), table);
  for (Emitter& em : emitters_) em.bone = skeleton->FindBone(base::LoadU32LE(em.record + 8), table);
  for (Link& l : links_) l.bone = skeleton->FindBone(base::LoadU32LE(l.record + 12), table);
  for (Effect& x : effects_) x.bone = skeleton->FindBone(base::LoadU32LE(x.record), table);
}

void ModelDescription::SetSystem(void* particleSystem) {
  // Bones are -1 until BindSkeleton has run, so calling this earlier reaches no emitter.
  for (size_t i = 0; i < emitters_.size(); ++i)
    if (emitters_[i].bone != -1) ParticleEmitter::SetSystem(EmitterWork(int(i)), particleSystem);
}

// ---- per frame ---------------------------------------------------------------------

bool ModelDescription::Sample(const MotionClip* clip, float time, float weight, int mode) {
  if (!open_ || descriptors_.empty()) return false;
  float* out = Outputs();
  // With no clip the defaults are still applied with the caller's weight and mode, so a blend can
  // run towards the rest values.
  if (!clip) {
    SampleDefaultChannels(out, descriptors_.size(), descriptors_.data(), defaults_.data(), weight, mode);
    return true;
  }
  // Builds one track per descriptor, in the same order as the descriptors. SampleBones takes the
  // two arrays side by side, so each push here pairs with one descriptor added in Open.
  const auto* slot = &cache_.Bind(*clip, [&](std::vector<const MotionTrack*>& row) {
    for (const Node& n : nodes_) {
      const uint32_t id = base::LoadU32LE(n.record + 4);
      row.push_back(clip->FindTrack(0x402, id, 0));
      row.push_back(clip->FindTrack(0x401, id, 0));
    }
    for (const Emitter& em : emitters_) {
      const uint32_t id = base::LoadU32LE(em.record + 8);
      row.push_back(clip->FindTrack(0x501, id, 0));
      row.push_back(clip->FindTrack(0x502, id, 0));
    }
    for (const Effect& x : effects_) {
      const uint32_t id = base::LoadU32LE(x.record);
      // Gives the kinds 0x601, 0x602 and 0x603 for the effect's three channels.
      for (uint32_t k = 1; k <= 3; ++k) row.push_back(clip->FindTrack(0x600 + k, id, 0));
    }
  });
  // In a mode other than kSampleBase an empty row leaves the outputs as they are and reports
  // false. The base mode goes on, with the defaults passed along.
  if (mode != kSampleBase && slot->empty) return false;
  clip->SampleBones(out, descriptors_.size(), descriptors_.data(), slot->row.data(), time, defaults_.data(), weight,
                    mode);
  return true;
}

void ModelDescription::Update(float dt, const Matrix4* world, int flag) {
  if (!open_) return;
  const float* out = Outputs();
  // Emitter floats start after the four per node. With 2 nodes, emitter 1 reads indices 10 and 11.
  const size_t base = 4 * nodes_.size();
  for (size_t i = 0; i < emitters_.size(); ++i) {
    // An emitter whose bone was not found has nothing to follow and is not advanced.
    if (emitters_[i].bone == -1) continue;
    void* w = EmitterWork(int(i));
    ParticleEmitter::SetValueA(w, out[base + 2 * i]);
    ParticleEmitter::SetValueB(w, out[base + 2 * i + 1]);
    ParticleEmitter::Update(w, dt, world, materials_, emitters_[i].material, skeleton_, emitters_[i].bone, flag);
  }
}

// ---- emitter control ---------------------------------------------------------------

#define FOR_EACH_EMITTER(call)                             \
  for (size_t i = 0; open_ && i < emitters_.size(); ++i) { \
    void* w = EmitterWork(int(i));                         \
    call;                                                  \
  }
// These controls walk every emitter, including those without a bone that Update skips. On a closed
// description the loop ends at once.
void ModelDescription::StopAll() { FOR_EACH_EMITTER(ParticleEmitter::KillParticles(w)) }
void ModelDescription::Pause() { FOR_EACH_EMITTER(ParticleEmitter::Pause(w)) }
void ModelDescription::Resume() { FOR_EACH_EMITTER(ParticleEmitter::Resume(w)) }
void ModelDescription::Hide() { FOR_EACH_EMITTER(ParticleEmitter::Hide(w)) }
void ModelDescription::Show() { FOR_EACH_EMITTER(ParticleEmitter::Show(w)) }
void ModelDescription::SetEmitterColor(float r, float g, float b, float a) {
  FOR_EACH_EMITTER(ParticleEmitter::SetColor(w, r, g, b, a))
}
void ModelDescription::SetScaleA(float v) { FOR_EACH_EMITTER(ParticleEmitter::SetScaleA(w, v)) }
void ModelDescription::SetScaleB(float v) { FOR_EACH_EMITTER(ParticleEmitter::SetScaleB(w, v)) }
void ModelDescription::SetEmitterParam(int v) { FOR_EACH_EMITTER(ParticleEmitter::SetParam(w, v)) }
#undef FOR_EACH_EMITTER

// Sums over all emitters, bound or not; a closed description gives 0.
int ModelDescription::CountParticles() {
  int n = 0;
  for (size_t i = 0; open_ && i < emitters_.size(); ++i) n += ParticleEmitter::CountParticles(EmitterWork(int(i)));
  return n;
}

// Stops at the first emitter that still has particles, so it is cheaper than CountParticles for a
// yes or no.
bool ModelDescription::IsBusy() {
  for (size_t i = 0; open_ && i < emitters_.size(); ++i)
    if (ParticleEmitter::HasParticles(EmitterWork(int(i)))) return true;
  return false;
}

// ---- accessors ---------------------------------------------------------------------

void ModelDescription::GetNodeBonePosition(Vec3* out, int n) const {
  // A closed description leaves *out untouched, whereas a bad index, an unbound node or a missing
  // skeleton writes zero.
  if (!open_) return;
  if (n < 0 || size_t(n) >= nodes_.size() || nodes_[size_t(n)].bone < 0 || !skeleton_) {
    *out = {0, 0, 0};
    return;
  }
  skeleton_->GetBonePositionPrev(out, nodes_[size_t(n)].bone);
}

void ModelDescription::GetNodeLightColor(float* x, float* y, float* z, int n) const {
  // As with the bone position, the three outputs are not written when the description is closed.
  if (!open_) return;
  if (n < 0 || size_t(n) >= nodes_.size()) {
    *x = *y = *z = 0.0f;
    return;
  }
  *x = Output(4 * size_t(n));
  *y = Output(4 * size_t(n) + 1);
  *z = Output(4 * size_t(n) + 2);
}

float ModelDescription::GetNodeRange(int n) const {
  // The fourth of the node's floats; the first three are returned by GetNodeLightColor. Node 2
  // reads index 11.
  return open_ && n >= 0 && size_t(n) < nodes_.size() ? Output(4 * size_t(n) + 3) : 0.0f;
}
uint32_t ModelDescription::GetLightNodeKey(int n) const {
  return open_ && n >= 0 && size_t(n) < nodes_.size() ? base::LoadU32LE(nodes_[size_t(n)].record) : 0;
}
const char* ModelDescription::GetNodeName(int n) const {
  if (!open_ || n < 0 || size_t(n) >= nodes_.size()) return "";
  const char* s = NameAt(nodes_[size_t(n)].record + 8);
  // A node without a name gives an empty string, so the result is never null.
  return s ? s : "";
}
// Compares the id stored in the record, not the bound bone index, so it works before BindSkeleton.
// The first match wins; no match gives -1, and a closed description gives 0.
int ModelDescription::FindLinkEntryByBone(uint32_t boneId) const {
  if (!open_) return 0;
  for (size_t i = 0; i < links_.size(); ++i)
    if (base::LoadU32LE(links_[i].record + 12) == boneId) return int(i);
  return -1;
}
int32_t ModelDescription::GetLinkA(int n) const {
  if (!open_) return 0;
  // The bone index found by BindSkeleton, or -1 when the link is unbound or n is out of range.
  return n >= 0 && size_t(n) < links_.size() ? links_[size_t(n)].bone : -1;
}
int32_t ModelDescription::GetLinkB(int n) const {
  if (!open_) return 0;
  return n >= 0 && size_t(n) < links_.size() ? links_[size_t(n)].material : -1;
}
uint32_t ModelDescription::GetEntryValue(int n) const {
  return open_ && n >= 0 && size_t(n) < links_.size() ? base::LoadU32LE(links_[size_t(n)].record + 8) : 0;
}
uint32_t ModelDescription::GetLinkPointCount(int n) const {
  return open_ && n >= 0 && size_t(n) < links_.size() ? base::LoadU32LE(links_[size_t(n)].record) : 0;
}
const uint8_t* ModelDescription::GetEntryData(int n) const {
  if (!open_ || n < 0 || size_t(n) >= links_.size()) return nullptr;
  const int32_t off = int32_t(base::LoadU32LE(links_[size_t(n)].record + 24));
  // The offset counts from its own field at +24, and Open has checked that the target lies inside
  // the entry.
  return off ? links_[size_t(n)].record + 24 + off : nullptr;
}
int ModelDescription::FindLinkEntryByKey(uint32_t key) const {
  if (!open_) return -1;
  for (size_t i = 0; i < links_.size(); ++i)
    if (base::LoadU32LE(links_[i].record + 8) == key) return int(i);
  return -1;
}
base::ByteView ModelDescription::GetEntryDataView(int n) const {
  const uint8_t* data = GetEntryData(n);
  // Also confirms the pointer lies inside the entry, so the length computed from it cannot wrap.
  if (!data || data < entry_.data() || data >= entry_.data() + entry_.size()) return {};
  return base::ByteView(data, size_t(entry_.data() + entry_.size() - data));
}
int32_t ModelDescription::GetEmitterBone(int n) const {
  if (!open_) return 0;
  return n >= 0 && size_t(n) < emitters_.size() ? emitters_[size_t(n)].bone : -1;
}
int32_t ModelDescription::GetEffectBone(int n) const {
  if (!open_) return 0;
  return n >= 0 && size_t(n) < effects_.size() ? effects_[size_t(n)].bone : -1;
}
float ModelDescription::EffectParam(int n, int k) const {
  if (!open_) return 0.0f;
  // An index out of range gives 1, while a closed description gives 0.
  if (n < 0 || size_t(n) >= effects_.size()) return 1.0f;
  // Effects come last in the outputs. With 2 nodes and 1 emitter, effect 1 with k 2 reads 8 + 2 +
  // 3 + 2 = 15. k must be 0 to 2, or the index leaves this effect's floats.
  return Output(4 * nodes_.size() + 2 * emitters_.size() + 3 * size_t(n) + size_t(k));
}
float ModelDescription::GetEffectParamA(int n) const { return EffectParam(n, 0); }
float ModelDescription::GetEffectParamB(int n) const { return EffectParam(n, 1); }
float ModelDescription::GetEffectParamC(int n) const { return EffectParam(n, 2); }

// The mesh getters need no open test, because an empty description has no meshes and every index
// is out of range. A mesh whose name offset is 0 gives null here, not an empty string.
const char* ModelDescription::GetMeshName(int n) const {
  if (n < 0 || size_t(n) >= meshes_.size()) return "";
  return NameAt(meshes_[size_t(n)].record + 52);
}
const char* ModelDescription::GetMeshName2(int n) const {
  if (n < 0 || size_t(n) >= meshes_.size()) return "";
  return NameAt(meshes_[size_t(n)].record + 56);
}
uint32_t ModelDescription::GetMeshDrawWord(int n) const {
  return n >= 0 && size_t(n) < meshes_.size() ? base::LoadU32LE(meshes_[size_t(n)].record + 48) : 0;
}
int32_t ModelDescription::GetMeshBoneIndex(int n) const {
  return n >= 0 && size_t(n) < meshes_.size() ? meshes_[size_t(n)].bone : -1;
}
int32_t ModelDescription::GetMeshMaterialIndex(int n) const {
  return n >= 0 && size_t(n) < meshes_.size() ? meshes_[size_t(n)].material : -1;
}
bool ModelDescription::IsNoCull(int n) const {
  return n >= 0 && size_t(n) < meshes_.size() && (meshes_[size_t(n)].flags & MeshFlag::kNoCull);
}
const uint8_t* ModelDescription::GetHeader(int n) const {
  return n >= 0 && size_t(n) < meshes_.size() ? meshes_[size_t(n)].header : nullptr;
}
float ModelDescription::GetRadius(int n) const {
  // The radius is the fourth float of the mesh's 32-byte header.
  return n >= 0 && size_t(n) < meshes_.size() ? base::LoadF32LE(meshes_[size_t(n)].header + 12) : 0.0f;
}
ModelMesh* ModelDescription::GetMeshObject(int n) {
  return n >= 0 && size_t(n) < meshes_.size() ? &meshes_[size_t(n)].mesh : nullptr;
}
bool ModelDescription::UsesLayoutModeZero() const {
  // Only the first mesh is asked, and a description without meshes counts as mode zero.
  return meshes_.empty() || (meshes_[0].flags & MeshFlag::kLayoutMask) == 0;
}
uint32_t ModelDescription::GetTotalVertexCount() const {
  uint32_t n = 0;
  // Counts every mesh with vertices, even one hidden by its flags.
  for (const ModelMeshRuntime& m : meshes_) n += m.vertexCount;
  return n;
}
