/*
 * Turns two kinds of model entry into record lists, checking offsets against the entry before a
 * pointer is kept. For morph targets, Init seeds one weight per record from the stored defaults;
 * Sample and SetWeightByName then write the work side while drawing reads the draw side. The
 * weights live in the shared frame block when one is given, otherwise in the set's own vector,
 * where both sides are the same. Records point into the entry's bytes, which must outlive the set.
 * TrackSet4 lays out its records first, and SetData resolves their bones afterwards.
 */
#include "gfx/model/morph_target_set.h"

#include <atomic>
#include <cstring>

#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/model/motion_clip.h"
#include "gfx/model/skeleton.h"

namespace {

std::atomic<uint32_t> gSerials{1};

base::Error Bad(const char* what, size_t offset) {
  return base::Error::At(std::string("morph target set: ") + what, offset);
}

bool Target(base::ByteView e, size_t field, size_t* at) {
  // The offset is signed and counts from its own field, so a field at 36 holding 100 names byte
  // 136; zero means no target. The caller must already know that the field's four bytes fit.
  const int32_t off = int32_t(base::LoadU32LE(e.data() + field));
  const int64_t t = int64_t(field) + off;
  if (off == 0 || t < 0 || uint64_t(t) >= e.size()) return false;
  *at = size_t(t);
  return true;
}

}  // namespace

uint32_t TrackSet3::GetWorkSize(base::ByteView e) {
  if (e.size() < 16) return 0;
  // A record count the entry cannot hold never opens: no work.
  const uint64_t n = base::LoadU32LE(e.data() + 12);
  // Each record costs 28 bytes plus a 4-byte default weight, hence 32. Five records need 20 bytes
  // of work, rounded up to 32.
  return n * 32 > e.size() - 16 ? 0 : uint32_t((4 * n + 15) / 16 * 16);
}

base::Result<TrackSet3> TrackSet3::Init(base::ByteView e, const TrackSetOptions& options) {
  TrackSet3 set;
  if (e.empty()) return set;
  if (e.size() < 16) return Bad("header does not fit", 0);
  const uint32_t n = base::LoadU32LE(e.data() + 12);
  if (uint64_t(n) * 32 > e.size() - 16) return Bad("records and default weights run past the entry", 12);
  for (uint32_t i = 0; i < n; ++i) {
    const size_t r = 16 + 28 * size_t(i);
    Record rec{};
    rec.key = base::LoadU32LE(e.data() + r);
    rec.keyB = base::LoadU32LE(e.data() + r + 4);
    rec.keyA = base::LoadU32LE(e.data() + r + 8);
    rec.next = int32_t(base::LoadU32LE(e.data() + r + 12));
    // -1 ends a chain, and GetNext also gives -1 for a bad index, so a walk has one stop value.
    if (rec.next < -1 || (rec.next >= 0 && uint32_t(rec.next) >= n)) return Bad("chain index names no record", r + 12);
    size_t at;
    if (!Target(e, r + 20, &at) || !e.CString(at, &rec.name)) return Bad("record name outside the entry", r + 20);
    if (!Target(e, r + 24, &at)) return Bad("delta data outside the entry", r + 24);
    // No length is read here, so the view runs to the end of the entry and readers must bound
    // themselves.
    rec.delta = e.Sub(at, e.size() - at);
    set.records_.push_back(rec);
    set.descriptors_.push_back(0x101);
    set.defaults_.push_back(base::LoadF32LE(e.data() + 16 + 28 * size_t(n) + 4 * i));
  }
  set.frame_ = options.frame;
  set.workOffset_ = options.workOffset;
  if (!set.frame_) set.own_.assign(n, 0.0f);
  // Needs frame_, workOffset_ and own_ set first, because Weights() picks its storage from them.
  SampleDefaultChannels(set.Weights(), n, set.descriptors_.data(), set.defaults_.data(), 1.0f, 0);
  // An empty entry has returned earlier and keeps serial 0; built sets are numbered from 1.
  set.serial_ = gSerials.fetch_add(1);
  return set;
}

float* TrackSet3::Weights() const {
  if (frame_) return reinterpret_cast<float*>(frame_->work + workOffset_);
  return const_cast<float*>(own_.data());
}

const float* TrackSet3::DrawWeights() const {
  if (frame_) return reinterpret_cast<const float*>((frame_->draw ? frame_->draw : frame_->work) + workOffset_);
  return own_.data();
}

bool TrackSet3::Sample(const MotionClip* clip, float time, float weight, int mode) {
  if (records_.empty()) return false;
  if (!clip) {
    SampleDefaultChannels(Weights(), records_.size(), descriptors_.data(), defaults_.data(), weight, mode);
    return true;
  }
  const auto* slot = &cache_.Bind(*clip, [&](std::vector<const MotionTrack*>& row) {
    for (const Record& r : records_) row.push_back(clip->FindTrack(0x301, r.key, 0));
  });
  // In base mode, channels without a track still have to receive their defaults, so an empty row
  // may stop the other modes but not this one.
  if (mode != kSampleBase && slot->empty) return false;
  clip->SampleBones(Weights(), records_.size(), descriptors_.data(), slot->row.data(), time, defaults_.data(), weight,
                    mode);
  return true;
}

void TrackSet3::SetWeightByName(uint32_t key, float value, float weight) {
  float* w = Weights();
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].key == key) BlendChannelValue(&w[i], 0x101, &value, weight, kSampleBase);
}

// The 64-bit result keeps -1 distinct from every 32-bit key, 0xFFFFFFFF included.
int64_t TrackSet3::FindKeyByName(const char* name) const {
  for (const Record& r : records_)
    if (name && std::strcmp(r.name, name) == 0) return r.key;
  return -1;
}

const char* TrackSet3::GetName(int i) const {
  return i >= 0 && size_t(i) < records_.size() ? records_[size_t(i)].name : "";
}

int TrackSet3::FindMeshTarget(uint32_t keyA, uint32_t keyB) const {
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].keyA == keyA && records_[i].keyB == keyB) return int(i);
  return -1;
}

int TrackSet3::GetNext(int i) const { return i >= 0 && size_t(i) < records_.size() ? records_[size_t(i)].next : -1; }
base::ByteView TrackSet3::GetDelta(int i) const {
  return i >= 0 && size_t(i) < records_.size() ? records_[size_t(i)].delta : base::ByteView();
}
float TrackSet3::GetWeight(int i) const { return i >= 0 && size_t(i) < records_.size() ? Weights()[i] : 0.0f; }
float TrackSet3::GetDrawWeight(int i) const { return i >= 0 && size_t(i) < records_.size() ? DrawWeights()[i] : 0.0f; }

base::Result<TrackSet4> TrackSet4::Init(base::ByteView e) {
  TrackSet4 set;
  if (e.empty()) return set;
  if (e.size() < 80) return base::Error::At("entry 4: header does not fit", 0);
  const uint32_t n = base::LoadU32LE(e.data() + 12);
  size_t pos = 80;
  for (uint32_t i = 0; i < n; ++i) {
    // pos cannot pass e.size(), since each step is checked against the bytes left, so the
    // subtraction does not wrap.
    if (28 > e.size() - pos) return base::Error::At("entry 4: record runs past the entry", pos);
    const uint32_t size = base::LoadU32LE(e.data() + pos + 4);
    if (size < 28 || size > e.size() - pos) return base::Error::At("entry 4: record size", pos + 4);
    Record r;
    r.record = e.data() + pos;
    const uint32_t elements = base::LoadU32LE(r.record + 12);
    size_t at;
    if (base::LoadU32LE(r.record + 24) != 0) {
      if (!Target(e, pos + 24, &at)) return base::Error::At("entry 4: data outside the entry", pos + 24);
      r.data = e.Sub(at, e.size() - at);
    }
    if (r.record[8] & 0x80) {
      // Bounds the allocation below, which a damaged count could otherwise drive to many
      // gigabytes.
      if (elements > e.size()) return base::Error::At("entry 4: element count", pos + 12);
      r.work.assign(size_t(elements) * 3, 0.0f);
    }
    set.records_.push_back(std::move(r));
    pos += size;
  }
  return set;
}

void TrackSet4::SetData(const Skeleton* skeleton) {
  for (Record& r : records_) r.bone = skeleton ? skeleton->FindBone(base::LoadU32LE(r.record + 20), 0) : -1;
}
