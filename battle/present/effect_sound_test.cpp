// Effect sounds over a recording pool: 16 sounds, ids not used up by
// refusals, duration fades, repeats, stop fades and the task's fade-out.
#include "battle/present/effect_sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>
#include <set>

namespace {

using BTL::CBtlEffectSeTask;
using BTL::EffectSeParams;

// Records what the task asks for in containers the fixture owns, because the task deletes its
// pool. A play stays live until Stop is called, so none of them runs out by itself.
struct Pool : BTL::EffectSoundPool {
  std::set<uint16_t>* live;
  std::map<uint16_t, float>* volume;
  std::vector<uint32_t>* starts;  // plays started (count)
  // Ids start at 1, since the task takes 0 as a play that did not start.
  uint16_t next = 1;
  uint16_t Play(const char*, uint16_t, float, float v) override { return Start(v); }
  uint16_t Play3D(const char*, const Vec3&, uint16_t, float v) override { return Start(v); }
  uint16_t Start(float v) {
    live->insert(next);
    (*volume)[next] = v;
    starts->push_back(next);
    return next++;
  }
  void Stop(uint16_t id) override { live->erase(id); }
  bool IsPlaying(uint16_t id) const override { return live->count(id) != 0; }
  void SetVolume(uint16_t id, float v) override { (*volume)[id] = v; }
  void SetPan(uint16_t, float) override {}
  void SetPosition(uint16_t, const Vec3&) override {}
};

struct EffectSounds : ::testing::Test {
  std::set<uint16_t> live;
  std::map<uint16_t, float> volume;
  std::vector<uint32_t> starts;
  // The caller owns the task, and the task owns the pool made here.
  CBtlEffectSeTask* MakeTask() {
    auto* p = new Pool();
    p->live = &live;
    p->volume = &volume;
    p->starts = &starts;
    return new CBtlEffectSeTask(p);
  }
  EffectSeParams Params(uint32_t duration = 0, uint32_t fadeOut = 0, uint32_t repeat = 0) {
    EffectSeParams p;
    std::strcpy(p.label, "SE_TEST");
    p.duration = duration;
    p.fadeOut = fadeOut;
    p.repeat = repeat;
    return p;
  }
};

TEST_F(EffectSounds, SixteenSoundsAndIdsNotUsedByRefusals) {
  std::unique_ptr<CBtlEffectSeTask> t(MakeTask());
  for (uint32_t i = 1; i <= 16; ++i) EXPECT_EQ(t->PlaySe(Params()), i);
  EXPECT_EQ(t->PlaySe(Params()), 0u);
  // Fade 0 frees the slot within the call, so the next PlaySe finds room without an Update in
  // between.
  t->StopSe(5, 0);
  EXPECT_EQ(t->PlaySe(Params()), 17u);  // the refusal used no id
  // A label without its end is cut within its 128 bytes.
  EffectSeParams p = Params();
  // Every byte is filled, so the label has no terminator until PlaySe writes one into its own
  // copy.
  std::memset(p.label, 'A', sizeof p.label);
  t->StopSe(0, 0);
  EXPECT_NE(t->PlaySe(p), 0u);
  // Without a pool nothing plays.
  CBtlEffectSeTask none(nullptr);
  EXPECT_EQ(none.PlaySe(Params()), 0u);
}

TEST_F(EffectSounds, DurationFadeAndRepeats) {
  std::unique_ptr<CBtlEffectSeTask> t(MakeTask());
  const uint32_t id = t->PlaySe(Params(60, 20));
  ASSERT_NE(id, 0u);
  const uint16_t play = uint16_t(starts.back());
  // These 51 updates run frames 0 to 50, so the last volume set is the one for frame 50: 10 / 20 x
  // 100.
  for (int f = 0; f <= 50; ++f) t->Update(nullptr, false, false, 1.0f);
  EXPECT_FLOAT_EQ(volume[play], 50.0f);  // frame 50 of 60, fade-out 20
  // The update at frame 60 reaches the duration, stops the play in the pool and unlists the sound.
  for (int f = 51; f <= 60; ++f) t->Update(nullptr, false, false, 1.0f);
  EXPECT_FALSE(t->IsPlaySe(id));
  EXPECT_FALSE(live.count(play));

  starts.clear();
  const uint32_t r = t->PlaySe(Params(0, 0, 30));
  ASSERT_NE(r, 0u);
  std::vector<int> startFrames;
  for (int f = 0; f <= 100; ++f) {
    const size_t before = starts.size();
    t->Update(nullptr, false, false, 1.0f);
    if (starts.size() > before) startFrames.push_back(f);
  }
  // Together with the play started by PlaySe, these fill all four ids, as nothing ends in this
  // pool. The loop stops before frame 120, where no id would be free.
  EXPECT_EQ(startFrames, (std::vector<int>{30, 60, 90}));
}

TEST_F(EffectSounds, StopFadesOverTheFadeOutLength) {
  std::unique_ptr<CBtlEffectSeTask> t(MakeTask());
  t->SetFadeOutLength(30);
  ASSERT_NE(t->PlaySe(Params()), 0u);
  const uint16_t play = uint16_t(starts.back());
  t->Update(nullptr, false, false, 1.0f);
  t->Stop(false);
  t->SetFadeOutLength(5);  // ignored once ending
  EXPECT_EQ(t->GetFadeOutLength(), 30);
  // Starts above 100, because the first ending update still plays at the full factor 30/30.
  float last = 101.0f;
  for (int f = 0; f < 30; ++f) {
    t->Update(nullptr, false, false, 1.0f);
    EXPECT_LT(volume[play], last) << f;
    EXPECT_NEAR(t->GetVolumeFactor(), float(30 - f) / 30.0f, 1e-5);
    last = volume[play];
  }
  EXPECT_FALSE(t->IsStopped());
  // The 31st update after Stop finds the ending count at 30 and stops the task.
  t->Update(nullptr, false, false, 1.0f);
  EXPECT_TRUE(t->IsStopped());
  EXPECT_FALSE(live.count(play));
  // Fade-out 0 without loop mode stops at once; loop mode waits; factor 0 not 0/0.
  std::unique_ptr<CBtlEffectSeTask> u(MakeTask());
  ASSERT_NE(u->PlaySe(Params()), 0u);
  u->Stop(false);
  EXPECT_TRUE(u->IsStopped());
  std::unique_ptr<CBtlEffectSeTask> loop(MakeTask());
  loop->SetLoopMode(true);
  // Loop mode keeps both the factor and the task going although the fade-out length is 0. Turning
  // it off lets the next update give factor 0 and stop.
  ASSERT_NE(loop->PlaySe(Params()), 0u);
  loop->Stop(false);
  loop->Update(nullptr, false, false, 1.0f);
  EXPECT_FALSE(loop->IsStopped());
  EXPECT_FLOAT_EQ(loop->GetVolumeFactor(), 1.0f);
  loop->SetLoopMode(false);
  loop->Update(nullptr, false, false, 1.0f);
  EXPECT_TRUE(loop->IsStopped());
  // Hidden effects play at volume 0.
  std::unique_ptr<CBtlEffectSeTask> h(MakeTask());
  ASSERT_NE(h->PlaySe(Params()), 0u);
  // The hidden case sets the factor to 0 before base volume or sound scale are looked at.
  h->Update(nullptr, true, false, 1.0f);
  EXPECT_EQ(h->GetVolumeFactor(), 0.0f);
}

}  // namespace
