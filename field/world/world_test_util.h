// Shared set-up of the world map's tests: the main heap, tasks, system
// flags, the character pool, an empty scenario area, the command table and
// a field data file of a small world bound to the field data view; a canvas
// that records what the displays draw; a binding manager whose actions the
// test holds, presses and tilts.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_data_view.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "field/world/navi_canvas.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"
#include "input/bindings/binding_manager.h"
#include "script/command_table.h"
#include "tools/cscript_writer.h"
#include "tools/field_settings_writer.h"

namespace world_test {

// The world of the tests (tools::SmallWorldSettings).
inline tools::FieldSettings Settings() { return tools::SmallWorldSettings(); }

// Binding actions the test drives.
struct Hands {
  std::set<int32_t> held, pressed;
  std::map<int32_t, float> analog;
};
inline Hands& TestHands() {
  static Hands hands;
  return hands;
}
class TestBindings : public VBindingInfoMgr {
 public:
  using VBindingInfoMgr::VBindingInfoMgr;
  void Load() override {}
  void Update() override {}
  bool IsHeld(int32_t a, int32_t) override { return TestHands().held.count(a) != 0; }
  bool IsPressed(int32_t a, int32_t) override { return TestHands().pressed.count(a) != 0; }
  bool IsRepeat(int32_t, int32_t) override { return false; }
  bool IsReleased(int32_t, int32_t) override { return false; }
  uint32_t GetHoldCount(int32_t, int32_t) override { return 0; }
  float GetAnalog(int32_t a, int32_t) override {
    const auto it = TestHands().analog.find(a);
    return it == TestHands().analog.end() ? 0.0f : it->second;
  }
};

// Records every quad and blend change.
struct RecordingCanvas : field::world::NaviCanvas {
  struct Item {
    bool target = false;
    field::world::NaviQuad quad;
  };
  std::vector<Item> items;
  std::vector<field::world::NaviBlend> targetBlends, screenBlends;
  int begins = 0, clears = 0, ends = 0;
  void BeginTarget() override { ++begins; }
  void ClearTarget() override { ++clears; }
  void SetBlend(field::world::NaviBlend b) override { targetBlends.push_back(b); }
  void TargetQuad(const field::world::NaviQuad& q) override { items.push_back({true, q}); }
  void EndTarget() override { ++ends; }
  void ScreenQuad(const field::world::NaviQuad& q) override { items.push_back({false, q}); }
  void ScreenBlend(field::world::NaviBlend b, int32_t, int32_t) override { screenBlends.push_back(b); }
  bool TextureSize(int32_t, bool, float* w, float* h) override {
    *w = 64.0f, *h = 32.0f;
    return true;
  }
  std::vector<field::world::NaviQuad> Quads(bool target, int32_t texture) const {
    std::vector<field::world::NaviQuad> out;
    for (const Item& i : items)
      if (i.target == target && i.quad.texture == texture) out.push_back(i.quad);
    return out;
  }
  void Clear() {
    items.clear();
    targetBlends.clear();
    screenBlends.clear();
    begins = clears = ends = 0;
  }
};

inline void SetScenarioFlag(int32_t flag, bool on) {
  uint8_t& b = ScenarioFlagBits()[flag / 8];
  b = on ? uint8_t(b | (1u << (flag % 8))) : uint8_t(b & ~(1u << (flag % 8)));
}
inline void SetCounter(uint32_t counter) { std::memcpy(ScenarioGlobalArea(), &counter, 4); }

class World : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MainHeapInit(); }
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    FocusCharaHandle = 0;
    SetPlayerCharaHandle(0);
    std::memset(ScenarioGlobalArea(), 0, 4096);
    std::memset(ScenarioFlagBits(), 0, 512);
    script::ClearCommands();
    ResetSaveBlockRegistry();
    settings_ = tools::WriteFieldSettings(Settings());
    ASSERT_TRUE(GetFieldDataView().Bind(settings_.data(), settings_.size()));
    TestHands() = Hands{};
    SetBindingManager(std::make_unique<TestBindings>(doc_));
    field::world::SetNaviCanvas(&canvas_);
  }
  void TearDown() override {
    field::world::SetNaviCanvas(nullptr);
    SetBindingManager(nullptr);
    GetFieldDataView().Unbind();
    ResetSaveBlockRegistry();
  }
  // A character standing at a point, made the followed one when asked.
  static uint64_t Chara(const Vec3& at, int32_t person = 0, bool follow = false) {
    uint64_t h = 0;
    EXPECT_TRUE(CreateChara(&h, person));
    if (CharaObject* o = GetCharaObject(&h)) o->position = at;
    if (follow) FocusCharaHandle = h;
    return h;
  }
  tools::Bytes settings_;
  ConfigFile doc_{13, 1};
  RecordingCanvas canvas_;
};

// A main script whose interrupt routine copies the first `words` 32-bit
// words of the record it is given (its second argument) into its globals
// w0, w1, ...; reading the record through an address the script may not
// reach leaves them 0 (and prints the interpreter's "Bad address"). It
// stands in for the main script while alive.
class RecordReaderScript {
 public:
  explicit RecordReaderScript(int words) {
    std::string text =
        ".entry go\n.interrupt irq\ngo:\n  const 7 60\n  calc pop\n  push\n  native 1 wait\n"
        "  drop 8\n  calc pop\n  br go\nirq:\n";
    for (int k = 0; k < words; ++k)
      text += "  global 7 4 w" + std::to_string(k) + "\n  local 0x87 4 -40\n  const 7 " + std::to_string(k) +
              "\n  calc []\n  calc =\n  calc pop\n";
    text += "  end\n.data\n";
    for (int k = 0; k < words; ++k) text += "w" + std::to_string(k) + ": .word 0\n";
    auto image = tools::AssembleCScript(text);
    EXPECT_TRUE(image.ok());
    if (!image.ok()) return;
    image_ = *image;
    EXPECT_TRUE(script_.Load(image_.bytes.data(), image_.bytes.size(), nullptr, "reader", 4, true).ok());
    saved_ = gMainScript;
    gMainScript = &script_;
  }
  ~RecordReaderScript() { gMainScript = saved_; }
  // Runs the raised routine, then word k as it copied it.
  void Run() { script_.Run(); }
  int32_t Word(int k) const {
    int32_t v = 0;
    std::memcpy(&v, script_.data() + image_.Data("w" + std::to_string(k)), 4);
    return v;
  }

 private:
  tools::CScriptImage image_;
  CScript script_;
  CScript* saved_ = nullptr;
};

}  // namespace world_test
