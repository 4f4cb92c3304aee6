// The common menu panels of the status screen in one frame: the party
// portrait row, four compact status panels and the parameter panel on the
// demo layout, each updated and drawn through the 2D batcher, against
// posting the same quads and texts straight through CSysPrimitive and the
// text object (goal at most 1.5x), as the "frame_share" of the 16.7 ms frame
// (goal at most 0.02), and the heap allocations of 600 frames after the
// warm-up (goal 0). Beside it the menu 3D background with the menu model
// of member 1 chosen (its particle model from the demo model pack, the
// floor, the model's update and the model-effect pool; the member's pack
// holds no drawable model), as a share of the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/menu_device_setup.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_object.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/render_system.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "menu/model/menu_background.h"
#include "menu/model/menu_model.h"
#include "menu/panels/com_chara.h"
#include "menu/panels/com_panels.h"
#include "tools/chara_pack_writer.h"
#include "tools/demo_menu_layout.h"
#include "tools/demo_model.h"
#include "tools/writer_util.h"
#include "tools/menu_layout_writer.h"
#include "tools/packed_writer.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmFrames = 120, kCountedFrames = 600;

struct PostedQuad {
  MenuQuadPost post;
  Matrix4 matrix;
};
struct PostedText {
  std::string text;
  int queue;
  int32_t priority;
  float x, y;
};
std::vector<PostedQuad>* gQuads = nullptr;
std::vector<PostedText>* gTexts = nullptr;

void BeginFrame() { RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f); }
void EndFrame() {
  RenderSystem::Get().EndUpdateFrame(0);
  SubmitRenderFrame();
  AcquireRenderFrame(3);
}

struct Screen {
  CMenuObjManager* manager = nullptr;
  window_test::FakeInput input;
  std::unique_ptr<CMenuObjComCharaList> row;
  std::unique_ptr<CMenuObjComStatus> status[4];
  std::unique_ptr<CMenuObjComParam> params;
  std::vector<CMenuObjBase*> panels;
  std::vector<PostedQuad> quads;
  std::vector<PostedText> texts;
  std::vector<std::unique_ptr<CFontString>> fonts;

  Screen() {
    StartMenuBenchDevice();
    InitCharaPool();
    CameraPoolInit();
    GameDataReset();
    CGameData& g = GetGameData();
    for (int32_t c = 1; c <= 9; ++c) g.PartyOut(c);
    for (int32_t c = 1; c <= 4; ++c) g.PartyIn(c);
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    for (int32_t i = 0; i < 8; ++i) SetText(uint32_t(30053 + i), "", "Parameter");
    MenuIF::SetSystemSeSink([](int32_t) {});
    CreateMenuManager();
    manager = GetMenuObjManager();
    if (!manager->LoadMenuLayoutImage(tools::WriteMenuLayout(tools::DemoGameMenuLayout()))) std::abort();
    row = std::make_unique<CMenuObjComCharaList>(manager);
    panels.push_back(row.get());
    for (int32_t i = 0; i < 4; ++i) {
      status[i] = std::make_unique<CMenuObjComStatus>(manager);
      status[i]->param = i;
      panels.push_back(status[i].get());
    }
    params = std::make_unique<CMenuObjComParam>(manager);
    panels.push_back(params.get());
    const std::vector<uint8_t>& image = manager->GetLayoutImage();
    for (CMenuObjBase* p : panels) {
      p->ApplyLayout(image.data(), image.size());
      p->BeginTransition();
    }
    // The posts of one frame, for the baseline.
    gQuads = &quads;
    gTexts = &texts;
    MenuDrawSinks sinks;
    sinks.quad = [](const MenuQuadPost& p) {
      PostedQuad q{p, {}};
      if (p.matrix) q.matrix = *p.matrix;
      gQuads->push_back(q);
    };
    sinks.blend = [](int, int32_t, const uint32_t*) {};
    sinks.text = [](const CFontString& t, int queue, int32_t priority) {
      gTexts->push_back({t.GetText(), queue, priority, t.posX, t.posY});
    };
    SetMenuDrawSinks(sinks);
    for (CMenuObjBase* p : panels) p->Draw();
    SetMenuDrawSinks({});
    for (PostedQuad& q : quads)
      if (q.post.matrix) q.post.matrix = &q.matrix;
    for (size_t i = 0; i < texts.size(); ++i) fonts.push_back(std::make_unique<CFontString>());
  }

  void Panels() {
    BeginFrame();
    for (CMenuObjBase* p : panels) p->UpdateTransition();
    for (CMenuObjBase* p : panels) p->Draw();
    EndFrame();
  }

  // The same quads and texts posted straight through the batcher.
  void Direct() {
    BeginFrame();
    CSysPrimitive* prim = GetSysPrimitive();
    for (const PostedQuad& q : quads) {
      prim->Begin(CSysPrimitive::kQuadBatch);
      prim->AddQuadListColors(&q.post.key, 1);
      prim->SetTextureMode(q.post.textureMode);
      prim->SetTexture(q.post.texture, nullptr);
      prim->SetMatrix(q.post.matrix);
      prim->Draw(q.post.queue, q.post.priority, 0, 0);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      CFontString& f = *fonts[i];
      f.SetText(texts[i].text.c_str());
      f.SetPosition(texts[i].x, texts[i].y, 0);
      f.Draw(texts[i].queue, texts[i].priority);
    }
    EndFrame();
  }
};

Screen& GetScreen() {
  static Screen* s = new Screen;
  return *s;
}

template <class F>
double SecondsPerFrame(F&& frame, int n) {
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) frame();
  return std::chrono::duration<double>(Clock::now() - start).count() / double(n);
}

void BM_StatusPanelsFrame(benchmark::State& state) {
  Screen& s = GetScreen();
  for (int i = 0; i < kWarmFrames; ++i) {
    s.Panels();
    s.Direct();
  }
  bench::gCounting = true;
  const uint64_t before = bench::gAllocations.load();
  for (int i = 0; i < kCountedFrames; ++i) s.Panels();
  bench::gCounting = false;
  state.counters["allocations"] = double(bench::gAllocations.load() - before);
  double panels = 0, direct = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    panels += SecondsPerFrame([&] { s.Panels(); }, 20);
    direct += SecondsPerFrame([&] { s.Direct(); }, 20);
    ++rounds;
  }
  panels /= double(rounds);
  direct /= double(rounds);
  state.counters["frame_us"] = panels * 1e6;
  state.counters["direct_us"] = direct * 1e6;
  state.counters["vs_direct"] = panels / direct;
  state.counters["frame_share"] = panels / 0.0166667;
  state.counters["quads"] = double(s.quads.size());
  state.counters["texts"] = double(s.texts.size());
}
BENCHMARK(BM_StatusPanelsFrame)->Unit(benchmark::kMicrosecond);

// The background with its particle model from a scratch "sim:" folder and
// the model of member 1 chosen.
void BM_MenuBackgroundFrame(benchmark::State& state) {
  GetScreen();
  static const bool ready = [] {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/kw_menu_panels_bench/";
    std::filesystem::create_directories(dir + "UI");
    const tools::ModelPackFiles model = tools::DemoModelPack();
    if (!tools::WriteFileBytes(dir + "UI/MenuParticleBG.dat", model.model) ||
        !tools::WriteFileBytes(dir + "UI/MenuParticleBG.dav", model.texture))
      std::abort();
    // Member 1's pack: its character is made, though the pack carries no
    // drawable model.
    std::filesystem::create_directories(dir + "chara");
    tools::CharaPackDesc pack;
    pack.members = {{"name=TOR_C001", tools::Bytes(4096, 7)}};
    if (!tools::WriteFileBytes(dir + "chara/TOR_C001.dat", tools::WriteKwzcZlib(tools::WriteCharaPack(pack))))
      std::abort();
    GetPCStatus(1)->SetModelName("TOR_C001");
    VX::File::Mount("sim:", dir.c_str());
    InitMenuBackground();
    SetSystemFlag(24, 1);
    ShowMenuBackground();
    ShowMenuModel(1, 0);
    return true;
  }();
  (void)ready;
  auto frame = [] {
    BeginFrame();
    TaskRunQueue(1);
    UpdateMenuBackground();
    DrawMenuBackground();
    EndFrame();
  };
  for (int i = 0; i < kWarmFrames; ++i) frame();
  const auto start = Clock::now();
  for (auto _ : state) frame();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["frame_share"] = seconds / 0.0166667;
}
BENCHMARK(BM_MenuBackgroundFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
