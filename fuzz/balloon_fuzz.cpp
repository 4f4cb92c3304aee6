// Balloon placement from random motion-set records and creation records:
// random kinds, flags, lifetimes, bones, offsets and projected depths
// through a run of updates. The draw matrix stays finite for finite
// inputs and a finished balloon stays finished.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_services.h"

namespace {

// The main loop and the scene hooks draw from one shared reader. The entry point sets this pointer
// before it installs the hooks, because a lambda without captures has no other way to reach the
// input. Each hook call that reads bytes therefore shifts what the later steps see. The pointer is
// cleared only after the hooks have been replaced by empty ones.
fuzz::FuzzInput* gReader = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput r{data, size};
  gReader = &r;
  ui::window::WindowSceneHooks h;
  h.worldToScreen = [](const Vec3& p, Vec3* out) {
    *out = Vec3{p.x, p.y, float(int8_t(gReader->Byte()))};
    return gReader->Byte() != 0;
  };
  h.speakerPoint = [](uint64_t, uint32_t, Vec3* out) {
    *out = Vec3{float(int16_t(gReader->Int())), float(int16_t(gReader->Int())), 0};
    return gReader->Byte() % 4 != 0;
  };
  // Keeps the low two bits, so person 5 gives character 1 and person 4 gives 0, which
  // charaDrawable reports as not drawable.
  h.findCharaByPerson = [](int32_t person) { return uint64_t(person & 3); };
  h.charaDrawable = [](uint64_t chara) { return chara != 0; };
  ui::window::SetWindowSceneHooks(h);
  BalloonParams p;
  p.kind = r.Int();
  p.flags = r.Byte();
  p.lifetime = int8_t(r.Byte());
  p.personId = r.Byte();
  p.x = float(int16_t(r.Int())), p.y = float(int16_t(r.Int()));
  int32_t record[6];
  for (int32_t& w : record) w = int16_t(r.Int());
  auto balloon = r.Byte() & 1 ? CreateBalloonFromEntry(p, record) : CreateBalloon(p);
  balloon->SetScale(float(r.Byte()) / 16);
  balloon->SetLoopFrames(float(int8_t(r.Byte())), float(int8_t(r.Byte())));
  // The two frames arrive in either order, each from -128 to 127, yet must read back ordered.
  CHECK(balloon->GetLoopStart() <= balloon->GetLoopEnd());
  bool finished = false;
  for (int step = 0; step < 128 && r.size > 0; ++step) {
    const uint8_t op = r.Byte();
    if (op == 1) balloon->RequestStop();
    if (op == 2) balloon->SetHeld(!balloon->IsHeld());
    balloon->Update();
    balloon->Draw();
    // Here finished still holds the previous step's answer.
    if (finished) CHECK(balloon->IsFinished());
    finished = balloon->IsFinished();
    const Matrix4& m = balloon->GetDrawMatrix();
    for (int i = 0; i < 16; ++i) CHECK(std::isfinite(m.m[i / 4][i % 4]));
  }
  ui::window::SetWindowSceneHooks({});
  gReader = nullptr;
  return 0;
}
