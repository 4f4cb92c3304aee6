// Arbitrary bytes as a camera data file ("KZ5CAMD"): the first bytes choose
// query points; every record is decoded, the areas searched at those points,
// the blend weights asked for record pairs, and the cameras made, worked and
// released.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "field/map/camera_data.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    CameraPoolInit();
    return true;
  }();
  (void)ready;
  float points[4][3] = {};
  const size_t take = size < sizeof points ? size : sizeof points;
  std::memcpy(points, data, take);
  CameraDataView v;
  if (!v.Bind(data + take, size - take)) return 0;
  for (int32_t i = 0; i < v.RecordCount() && i < 64; ++i) {
    CameraRecordParams p;
    v.GetRecord(i, &p);
  }
  for (const auto& q : points) {
    const Vec3 at{q[0], q[1], q[2]};
    v.FindCameraNameAt(at);
    for (int32_t a = 0; a < 3; ++a) {
      const float w = v.AreaBlendWeight(at, a, a + 1);
      // Distances are never negative: a weight that is a number lies in 0..1.
      if (!std::isnan(w)) CHECK(w >= 0.0f && w <= 1.0f);
    }
  }
  if (v.RecordCount() <= 64) {
    v.CreateCameras();
    CameraPoolFrame(1.0f / 60.0f);
    v.ReleaseCameras();
  }
  CameraPoolInit();
  return 0;
}
