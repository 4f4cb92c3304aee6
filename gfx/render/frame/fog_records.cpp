// The fog set's blocks: defaults, copies in and out and the setters.
#include "gfx/render/frame/fog_records.h"

#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/record_values.h"

namespace gfx::render::frame {

// Writes a default-built record over each of the five blocks. Since enabled defaults to 0 in all
// of them, a reset also switches every fog off, and E and E2 start out identical.
void ResetFogBlocks(FeatureBlocks* b) {
  WriteFeatureRecord(b->fogEntryD, SoftFogParams{});
  WriteFeatureRecord(b->fogEntryE, HsvFogParams{});
  WriteFeatureRecord(b->fogEntryE2, HsvFogParams{});
  WriteFeatureRecord(b->fogEntryF, PostFogParams{});
  WriteFeatureRecord(b->fogEntryC, AlphaFogParams{});
}

// The getters return whole records by value, so changing a result does not change the block; edits
// go through the setters below.
PostFogParams GetPostFog(const FeatureBlocks& b) { return ReadFeatureRecord<PostFogParams>(b.fogEntryF); }
HsvFogParams GetHsvFogA(const FeatureBlocks& b) { return ReadFeatureRecord<HsvFogParams>(b.fogEntryE); }
HsvFogParams GetHsvFogB(const FeatureBlocks& b) { return ReadFeatureRecord<HsvFogParams>(b.fogEntryE2); }
SoftFogParams GetSoftFog(const FeatureBlocks& b) { return ReadFeatureRecord<SoftFogParams>(b.fogEntryD); }
AlphaFogParams GetAlphaFog(const FeatureBlocks& b) { return ReadFeatureRecord<AlphaFogParams>(b.fogEntryC); }

// Assigns one field inside the update callback, so distances, colour and ramp are not touched
// here. The bool lands in the byte as 0 or 1.
void SetPostFogEnabled(FeatureBlocks* b, bool on) {
  UpdateFeatureRecord<PostFogParams>(b->fogEntryF, [&](PostFogParams& p) { p.enabled = on; });
}
// A and B differ only in the block they name, fogEntryE here and fogEntryE2 below, so either can
// be on without the other.
void SetHsvFogEnabledA(FeatureBlocks* b, bool on) {
  UpdateFeatureRecord<HsvFogParams>(b->fogEntryE, [&](HsvFogParams& p) { p.enabled = on; });
}
void SetHsvFogEnabledB(FeatureBlocks* b, bool on) {
  UpdateFeatureRecord<HsvFogParams>(b->fogEntryE2, [&](HsvFogParams& p) { p.enabled = on; });
}
void SetSoftFogEnabled(FeatureBlocks* b, bool on) {
  UpdateFeatureRecord<SoftFogParams>(b->fogEntryD, [&](SoftFogParams& p) { p.enabled = on; });
}
void SetAlphaFogEnabled(FeatureBlocks* b, bool on) {
  UpdateFeatureRecord<AlphaFogParams>(b->fogEntryC, [&](AlphaFogParams& p) { p.enabled = on; });
}

}  // namespace gfx::render::frame

namespace {

// Shared body of the A and B setters, whose blocks hold the same record type; the block pointer
// alone decides which fog changes. enabled is not assigned, so a fog that is off stays off while
// its values change.
void SetHsv(uint8_t* block, float hue, float saturation, float value, float nearDistance, float farDistance,
            int32_t rampRow, float rampOffset, bool radial) {
  UpdateFeatureRecord<HsvFogParams>(block, [&](HsvFogParams& p) {
    p.hue = hue;
    p.saturation = saturation;
    p.value = value;
    p.nearDistance = nearDistance;
    p.farDistance = farDistance;
    p.rampRow = rampRow;
    p.rampOffset = rampOffset;
    p.radial = radial;
  });
}

}  // namespace

// The blue argument is bl because b is the block pointer. Values are stored as given, with no
// clamping and no check that near lies before far.
void SetPostFogParams(FeatureBlocks* b, float r, float g, float bl, float nearDistance, float farDistance,
                      int32_t rampRow, float rampOffset, bool radial) {
  UpdateFeatureRecord<PostFogParams>(b->fogEntryF, [&](PostFogParams& p) {
    PutFloats(p.color, {r, g, bl});
    p.nearDistance = nearDistance;
    p.farDistance = farDistance;
    p.rampRow = rampRow;
    p.rampOffset = rampOffset;
    p.radial = radial;
  });
}

void SetHsvFogParamsA(FeatureBlocks* b, float hue, float saturation, float value, float nearDistance, float farDistance,
                      int32_t rampRow, float rampOffset, bool radial) {
  SetHsv(b->fogEntryE, hue, saturation, value, nearDistance, farDistance, rampRow, rampOffset, radial);
}

void SetHsvFogParamsB(FeatureBlocks* b, float hue, float saturation, float value, float nearDistance, float farDistance,
                      int32_t rampRow, float rampOffset, bool radial) {
  SetHsv(b->fogEntryE2, hue, saturation, value, nearDistance, farDistance, rampRow, rampOffset, radial);
}

// Each radius is written whatever its switch says: median false with medianRadius 1.5 still stores
// 1.5, ready for a later call that turns the filter on.
void SetSoftFogParams(FeatureBlocks* b, bool keepEdgeSoft, float keepEdgeRadius, bool median, float medianRadius,
                      float nearDistance, float farDistance, int32_t rampRow, float rampOffset, bool radial) {
  UpdateFeatureRecord<SoftFogParams>(b->fogEntryD, [&](SoftFogParams& p) {
    p.keepEdgeSoft = keepEdgeSoft;
    p.keepEdgeRadius = keepEdgeRadius;
    p.median = median;
    p.medianRadius = medianRadius;
    p.nearDistance = nearDistance;
    p.farDistance = farDistance;
    p.rampRow = rampRow;
    p.rampOffset = rampOffset;
    p.radial = radial;
  });
}

// AlphaFogParams has no colour or filter fields, so distances, ramp and radial are the whole set
// besides enabled.
void SetAlphaFogParams(FeatureBlocks* b, float nearDistance, float farDistance, int32_t rampRow, float rampOffset,
                       bool radial) {
  UpdateFeatureRecord<AlphaFogParams>(b->fogEntryC, [&](AlphaFogParams& p) {
    p.nearDistance = nearDistance;
    p.farDistance = farDistance;
    p.rampRow = rampRow;
    p.rampOffset = rampOffset;
    p.radial = radial;
  });
}
