// The motion controller against plain sampling, motion lookup across 64
// libraries against one unordered_map lookup, and character handle checks.
// Goal: UpdateMotion plus sampling for 128 controllers within 1.3 times the
// time of sampling the same clips at the same times with the sampler.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/task.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"

namespace {

// Times motion playback, motion name lookup and character handle checks, the first two against a
// simpler way to do the same work. GetScene builds one Scene on first use; UpdateMotion and
// ApplyMotionToSkeleton then run on its 128 controllers, and the baseline samples the same clips
// into the same skeletons from start times set the same way. GetLibraries does likewise for the
// two lookup benchmarks, which walk one list of names in one order. Building happens before the
// timed loops.
constexpr int kBones = 100;
constexpr int kControllers = 128;

tools::Bytes BoneTable() {
  tools::BoneTable t;
  for (int i = 0; i < kBones; ++i) {
    tools::BoneTableBone b;
    // The ids run from 1 to 100, and BoneClip gives its tracks the same i + 1, so a change here
    // needs the same change there.
    b.id = uint32_t(i + 1);
    // The bones form one chain: bone 0 has parent -1 and is the root, bone 57 hangs from bone 56.
    b.parentIndex = i - 1;
    b.translation[0] = 3.0f;
    t.bones.push_back(b);
  }
  return tools::WriteBoneTable(t);
}

// Every bone with a rotation and a translation of 60 uniform keys.
tools::Bytes BoneClip(int seed) {
  tools::ClipImage image;
  image.length = 2000.0f;
  for (int i = 0; i < kBones; ++i)
    for (int comps : {4, 3}) {
      tools::ClipTrack t;
      t.id = uint32_t(i + 1);
      t.kind = comps == 4 ? 0x102 : 0x103;
      t.components = comps;
      t.timeFormat = 4;
      // 60 keys span 59 gaps, so the last key falls at 59 * 2000 / 59 = 2000, the clip's end.
      t.tick = 2000.0f / 59;
      t.keyCount = 60;
      for (int k = 0; k < 60; ++k)
        for (int c = 0; c < comps; ++c) t.values.push_back(0.4f * std::sin(0.1f * float(k * (c + 1) + i + seed)));
      image.tracks.push_back(t);
    }
  return tools::WriteMotionClip(image);
}

struct Scene {
  // The images are members, so they live as long as the library and clips made from them.
  tools::Bytes bones, pack, defines;
  MotionLibraryHandle library = 0;
  std::vector<Skeleton> skeletons;
  std::vector<std::unique_ptr<MotionController>> controllers;
  const MotionClip* clips[4] = {};

  Scene() {
    TaskSystemInit();
    InitMotionLibraryPool();
    bones = BoneTable();
    std::vector<tools::NamedBytes> motions;
    for (int i = 0; i < 4; ++i) motions.push_back({"b/M" + std::to_string(i), BoneClip(i)});
    pack = tools::WriteMotionLibraryPack(motions);
    MotionLibraryCreateFromPack(&library, pack.data(), pack.size());
    std::vector<tools::MotionDefineDesc> defs;
    // Define M2 holds the pattern %s/M2 and the text b, which together spell b/M2, the motion's
    // name in the pack.
    for (int i = 0; i < 4; ++i) defs.push_back({"M" + std::to_string(i), {{"%s/M" + std::to_string(i), "b", {}}}});
    defines = tools::WriteMotionDefines({{"BENCH", defs}});
    (void)LoadMotionDefinesFromMemory(defines.data(), defines.size());
    for (int i = 0; i < 4; ++i) clips[i] = FindMotionInLibraries(("b/M" + std::to_string(i)).c_str());
    for (int i = 0; i < kControllers; ++i) {
      skeletons.push_back(std::move(Skeleton::Init({base::ByteView(bones.data(), bones.size())}).value()));
      auto c = std::make_unique<MotionController>();
      LoadMotionDefineSet(c.get(), "BENCH", nullptr, 0);
      PlayMotion(c.get(), ("M" + std::to_string(i % 4)).c_str(), 0, 0);
      // Controllers start 0.01 s apart, from 0 to 1.27 s, so they don't all sample the same keys;
      // the baseline's times start from the same offsets.
      c->layers[0].time = 0.01f * float(i);
      controllers.push_back(std::move(c));
    }
  }
};

Scene& GetScene() {
  static Scene scene;
  return scene;
}

void BM_MotionControllerUpdateAndSample(benchmark::State& state) {
  Scene& s = GetScene();
  for (auto _ : state) {
    for (int i = 0; i < kControllers; ++i) {
      UpdateMotion(s.controllers[size_t(i)].get(), 1.0f / 60);
      ApplyMotionToSkeleton(s.controllers[size_t(i)].get(), &s.skeletons[size_t(i)], true, -1);
    }
  }
  state.SetItemsProcessed(state.iterations() * kControllers);
}
BENCHMARK(BM_MotionControllerUpdateAndSample);

void BM_SamplerSameClipsAndTimes(benchmark::State& state) {
  Scene& s = GetScene();
  std::vector<float> times(kControllers);
  for (int i = 0; i < kControllers; ++i) times[size_t(i)] = 0.01f * float(i);
  for (auto _ : state) {
    for (int i = 0; i < kControllers; ++i) {
      float& t = times[size_t(i)];
      // Time is kept in seconds over the clip's 2 s, and the sampler gets milliseconds: 0.5 s
      // becomes 500 of the clip's 2000.
      t = WrapTime(t + 1.0f / 60, 0.0f, 2.0f);
      s.skeletons[size_t(i)].SampleMotion(s.clips[i % 4], t * 1000.0f, 1.0f, kSampleBase, 0);
    }
  }
  state.SetItemsProcessed(state.iterations() * kControllers);
}
BENCHMARK(BM_SamplerSameClipsAndTimes);

// 64 libraries of 20 motions each; lookups of names spread over them.
struct Libraries {
  std::vector<tools::Bytes> packs;
  std::vector<std::string> names;
  std::unordered_map<std::string, int> map;
  Libraries() {
    TaskSystemInit();
    InitMotionLibraryPool();
    for (int l = 0; l < kMotionLibraryCount; ++l) {
      std::vector<tools::NamedBytes> motions;
      for (int m = 0; m < 20; ++m) {
        std::string name = "chara" + std::to_string(l) + "/MOTION_" + std::to_string(m);
        motions.push_back({name, tools::Bytes(16, 0)});
        names.push_back(name);
        map[name] = l;
      }
      packs.push_back(tools::WriteMotionLibraryPack(motions));
      MotionLibraryHandle h;
      MotionLibraryCreateFromPack(&h, packs.back().data(), packs.back().size());
    }
  }
};

Libraries& GetLibraries() {
  static Libraries libraries;
  return libraries;
}

void BM_FindMotionInLibraries(benchmark::State& state) {
  Libraries& l = GetLibraries();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindMotionInLibraries(l.names[i].c_str()));
    // 37 shares no factor with the 1280 names, so each is visited before one repeats, and a step
    // is longer than a library's 20 motions, so successive lookups hit different libraries: names
    // 0, 37 and 74 lie in libraries 0, 1 and 3.
    i = (i + 37) % l.names.size();
  }
}
BENCHMARK(BM_FindMotionInLibraries);

void BM_UnorderedMapSameNames(benchmark::State& state) {
  Libraries& l = GetLibraries();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(l.map.find(l.names[i]));
    i = (i + 37) % l.names.size();
  }
}
BENCHMARK(BM_UnorderedMapSameNames);

void BM_CharaHandleValidation(benchmark::State& state) {
  InitCharaPool();
  std::vector<CharaHandle> handles(256);
  for (CharaHandle& h : handles) CreateChara(&h, 0);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(IsCharaValid(&handles[i]));
    // The mask wraps 255 to 0 and works only because the handle count is a power of two.
    i = (i + 1) & 255;
  }
  InitCharaPool();
}
BENCHMARK(BM_CharaHandleValidation);

}  // namespace
