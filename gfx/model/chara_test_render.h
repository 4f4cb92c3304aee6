// Test stand-in for the renderer's model manager: counts light sets and
// instances, records hidden state, sort keys and alpha, and answers the
// draw-list handshake as a draw thread would once `drawn` is set.
#pragma once
#include <map>

#include "gfx/model/chara_render_hooks.h"

// The hook table holds plain function pointers, so the lambdas capture nothing and find their fake
// through Current(). One fake can therefore be installed at a time, and it must outlive the calls
// made through the hooks.
struct FakeCharaRender {
  struct Instance {
    bool hidden = false;
    uint32_t key = 0;
    float alpha = 1;
    bool retired = false;
    float color0[3] = {};
    RenderHandle lightSet = 0;
    int32_t drawValue = 0, param = 0;
  };
  Vec3 direction{0, 0, 0};
  int32_t lightSetMode = 0;
  CharaMainLight main;
  std::map<RenderHandle, Instance> instances;
  int lightSets = 0;
  // Starts at 1 because 0 stands for no instance.
  RenderHandle next = 1;
  bool drawThread = false;  // answers drawThreadRunning
  bool drawn = true;        // retired instances count as drawn

  // The static sits inside an inline member function, so all test files that include this header
  // share one pointer.
  static FakeCharaRender*& Current() {
    static FakeCharaRender* current = nullptr;
    return current;
  }
  // Gives null for an unknown or released handle, which lets the setters below ignore it.
  static Instance* Find(RenderHandle h) {
    auto it = Current()->instances.find(h);
    return it == Current()->instances.end() ? nullptr : &it->second;
  }
  void Install() {
    Current() = this;
    // Hooks that are not filled in below, such as setMatrix and setSecondLight, stay null, so
    // callers see them as not installed.
    CharaRenderHooks h;
    h.createLightSet = [](int32_t) -> RenderHandle {
      ++Current()->lightSets;
      // The count is raised first, so the first light set gets 0x10001, well away from the
      // instance ids that count up from 1.
      return 0x10000 + RenderHandle(Current()->lightSets);
    };
    h.createInstance = [](const CharaModelSet*, int, uint32_t key, int32_t) {
      RenderHandle id = Current()->next++;
      Current()->instances[id].key = key;
      return id;
    };
    h.attachToLightSet = [](RenderHandle ls, RenderHandle i) {
      if (auto* r = Find(i)) r->lightSet = ls;
    };
    h.setDrawValue = [](RenderHandle i, int32_t v) {
      if (auto* r = Find(i)) r->drawValue = v;
    };
    h.setInstanceParam = [](RenderHandle i, int32_t v) {
      if (auto* r = Find(i)) r->param = v;
    };
    h.setHidden = [](RenderHandle i, bool hide) {
      if (auto* r = Find(i)) r->hidden = hide;
    };
    h.setSortKey = [](RenderHandle i, uint32_t key) {
      if (auto* r = Find(i)) r->key = key;
    };
    h.getSortKey = [](RenderHandle i) { return Find(i) ? Find(i)->key : 0u; };
    h.setAlpha = [](RenderHandle i, float a) {
      if (auto* r = Find(i)) r->alpha = a;
    };
    h.addToDrawList = [](RenderHandle i) {
      if (auto* r = Find(i)) r->retired = true;
    };
    // One switch answers for all handles; whether an instance was retired is recorded but not
    // looked at here.
    h.isInDrawList = [](RenderHandle) { return Current()->drawn; };
    // The record is erased, so a test sees a finished release as an empty map.
    h.releaseInstance = [](RenderHandle i) { Current()->instances.erase(i); };
    h.isLightSetInDrawList = [](RenderHandle) { return Current()->drawn; };
    h.releaseLightSet = [](RenderHandle) { --Current()->lightSets; };
    h.drawThreadRunning = [] { return Current()->drawThread; };
    h.setLightSetMode = [](RenderHandle, int32_t mode) { Current()->lightSetMode = mode; };
    h.setLightSetDirection = [](RenderHandle, const Vec3& d) { Current()->direction = d; };
    h.setLight = [](RenderHandle, const CharaMainLight& l) { Current()->main = l; };
    h.setMaterialColor = [](RenderHandle i, int slot, float r, float g, float b) {
      // Only the colour of slot 0 is kept; other slots are dropped.
      if (auto* rec = Find(i); rec && slot == 0) {
        rec->color0[0] = r;
        rec->color0[1] = g;
        rec->color0[2] = b;
      }
    };
    SetCharaRenderHooks(h);
  }
  ~FakeCharaRender() {
    // The hooks are removed before the pointer is cleared, since they use Current() without
    // testing it.
    SetCharaRenderHooks({});
    Current() = nullptr;
  }
};
