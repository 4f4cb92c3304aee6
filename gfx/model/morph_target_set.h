// Morph target sets (model pack entry 3): named targets whose weights the
// model's clips animate, chained per mesh, each with delta data aligned to
// the mesh's deformation source. And the entry-4 record set, laid out and
// bound to the skeleton only.
//
// Both entries are outside input: every record, name and data offset is
// checked against the entry, and a chain index must name a record.
#pragma once
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "gfx/model/track_row_cache.h"

class MotionClip;
struct MotionTrack;
struct FrameTripleBuffer;
class Skeleton;

struct TrackSetOptions {
  FrameTripleBuffer* frame = nullptr;  // per-frame block holding the weights, or none
  uint32_t workOffset = 0;
};

class TrackSet3 {
 public:
  TrackSet3() = default;
  TrackSet3(TrackSet3&&) = default;
  TrackSet3& operator=(TrackSet3&&) = default;
  TrackSet3(const TrackSet3&) = delete;
  TrackSet3& operator=(const TrackSet3&) = delete;

  static base::Result<TrackSet3> Init(base::ByteView entry3, const TrackSetOptions& options = {});
  // 4 bytes per record rounded up to 16 (0 without the entry).
  static uint32_t GetWorkSize(base::ByteView entry3);

  int Count() const { return int(records_.size()); }
  bool Sample(const MotionClip* clip, float time, float weight, int mode);
  // Blends value into the weight of every record with the key.
  void SetWeightByName(uint32_t key, float value, float weight);
  int64_t FindKeyByName(const char* name) const;
  const char* GetName(int i) const;
  int FindMeshTarget(uint32_t keyA, uint32_t keyB) const;
  int GetNext(int i) const;
  base::ByteView GetDelta(int i) const;
  float GetWeight(int i) const;      // work side
  float GetDrawWeight(int i) const;  // draw side
  uint32_t serial() const { return serial_; }

 private:
  struct Record {
    uint32_t key, keyB, keyA;
    int32_t next;
    const char* name;
    base::ByteView delta;
  };
  float* Weights() const;
  const float* DrawWeights() const;

  std::vector<Record> records_;
  std::vector<uint32_t> descriptors_;
  std::vector<float> defaults_;
  std::vector<float> own_;
  FrameTripleBuffer* frame_ = nullptr;
  uint32_t workOffset_ = 0;
  gfx::model::TrackRowCache<4> cache_;
  uint32_t serial_ = 0;
};

class TrackSet4 {
 public:
  struct Record {
    const uint8_t* record = nullptr;
    base::ByteView data;
    std::vector<float> work;  // 3 floats per element when asked for
    int32_t bone = -1;
  };
  static base::Result<TrackSet4> Init(base::ByteView entry4);
  void SetData(const Skeleton* skeleton);
  int Count() const { return int(records_.size()); }
  const Record& Get(int i) const { return records_[size_t(i)]; }

 private:
  std::vector<Record> records_;
};
