// Test aids of the menu framework tests: recorders of the quads, blend
// changes, texts and menu sounds the menus post, the engine pieces a menu
// manager needs (heap, tasks, file handles and "sim:" on a scratch folder),
// and a small menu object that counts its calls.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_obj.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_test_util.h"

namespace menu_test {

struct Quad {
  int queue;
  int32_t priority;
  MenuSprKey key;
  CSysTexObj* texture;
  uint8_t textureMode;
  bool hasMatrix;
  Matrix4 matrix;
};
struct Blend {
  int queue;
  int32_t priority;
  uint32_t values[6];
};
struct Text {
  std::string text;
  int queue;
  int32_t priority;
  float x, y, scaleX, width;
  uint32_t color0;
};
// Everything posted, in order: 'q' quad, 'b' blend, 't' text.
struct Posts {
  std::vector<Quad> quads;
  std::vector<Blend> blends;
  std::vector<Text> texts;
  std::string order;
};
inline Posts& Recorded() {
  static Posts posts;
  return posts;
}

// Records the menu draws while alive.
class DrawRecorder {
 public:
  DrawRecorder() {
    Recorded() = Posts{};
    MenuDrawSinks sinks;
    sinks.quad = [](const MenuQuadPost& p) {
      Quad q{p.queue, p.priority, p.key, p.texture, p.textureMode, p.matrix != nullptr, {}};
      if (p.matrix) q.matrix = *p.matrix;
      Recorded().quads.push_back(q);
      Recorded().order += 'q';
    };
    sinks.blend = [](int queue, int32_t priority, const uint32_t v[6]) {
      Recorded().blends.push_back({queue, priority, {v[0], v[1], v[2], v[3], v[4], v[5]}});
      Recorded().order += 'b';
    };
    sinks.text = [](const CFontString& t, int queue, int32_t priority) {
      Recorded().texts.push_back(
          {t.GetText(), queue, priority, t.posX, t.posY, t.scaleX, t.GetSize().width, t.colors[0]});
      Recorded().order += 't';
    };
    SetMenuDrawSinks(sinks);
  }
  ~DrawRecorder() { SetMenuDrawSinks({}); }
  Posts& posts() { return Recorded(); }
};

inline std::vector<int32_t>& Sounds() {
  static std::vector<int32_t> ids;
  return ids;
}
// Records the menu sounds while alive.
class SoundRecorder {
 public:
  SoundRecorder() {
    Sounds().clear();
    MenuIF::SetSystemSeSink([](int32_t id) { Sounds().push_back(id); });
  }
  ~SoundRecorder() { MenuIF::SetSystemSeSink(nullptr); }
};
// The sounds recorded so far, emptied.
inline std::vector<int32_t> TakeSounds() {
  std::vector<int32_t> s = Sounds();
  Sounds().clear();
  return s;
}

// A menu scene's start on a root: every object reset, the root's tree
// begun.
inline void OpenRoot(CMenuObjManager* manager, int root) {
  manager->SelectRoot(root);
  manager->ResetAll();
  manager->BeginFocused();
}
// One frame of the focused tree (transition update, then input) with the
// actions pressed, released and auto-repeated in it, on window_test's fake
// input; true when the focused object reported done.
inline bool Frame(CMenuObjManager* manager, std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {},
                  std::vector<int32_t> repeat = {}) {
  window_test::Input().pressed = std::move(pressed);
  window_test::Input().released = std::move(released);
  window_test::Input().repeat_actions = std::move(repeat);
  manager->UpdateFocused();
  const bool done = manager->InputFocused();
  window_test::Input().pressed.clear();
  window_test::Input().released.clear();
  window_test::Input().repeat_actions.clear();
  return done;
}

// The engine pieces once per program, and "sim:" on a scratch folder.
class EngineFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool started = [] {
      MainHeapInit();
      TaskSystemInit();
      FileHandlePoolInit();
      return true;
    }();
    (void)started;
  }
  engine::file::SimDevice sim;
};

// A menu object of a named class that counts its calls.
class TestObj : public CMenuObjBase {
 public:
  TestObj(CMenuObjManager* manager, const char* typeName = "class CMenuObjTest")
      : CMenuObjBase(manager), typeName_(typeName) {}
  const char* GetTypeName() const override { return typeName_; }
  bool Input() override {
    ++inputs;
    return inputResult;
  }
  void BeginTransition() override {
    ++begins;
    log += "b";
    CMenuObjBase::BeginTransition();
  }
  void Draw() override {
    ++draws;
    drawOrder().push_back(this);
    CMenuObjBase::Draw();
  }
  static std::vector<TestObj*>& drawOrder() {
    static std::vector<TestObj*> order;
    return order;
  }
  int inputs = 0, begins = 0, draws = 0;
  bool inputResult = false;
  std::string log;

 private:
  const char* typeName_;
};

// The ids of runs {first id, count}.
inline std::vector<int32_t> SpriteIds(std::initializer_list<std::pair<int32_t, int32_t>> runs) {
  std::vector<int32_t> ids;
  for (auto [first, count] : runs)
    for (int32_t i = 0; i < count; ++i) ids.push_back(first + i);
  return ids;
}
// Every id names a sprite of the object.
inline ::testing::AssertionResult HasSprites(CMenuObjBase* object, const std::vector<int32_t>& ids) {
  for (int32_t id : ids)
    if (!object->GetSprManager()->FindSprite(id))
      return ::testing::AssertionFailure() << object->GetTypeName() << " has no sprite " << id;
  return ::testing::AssertionSuccess();
}

// A sprite definition with an id at a place.
inline MenuSprDef SpriteDef(int32_t id, float x = 0, float y = 0, float w = 100, float h = 40) {
  MenuSprDef d = DefaultMenuSprDef();
  d.id = id;
  d.rest.x = x;
  d.rest.y = y;
  d.rest.width = w;
  d.rest.height = h;
  d.start = d.rest;
  return d;
}

}  // namespace menu_test
