// For tests and benchmarks of the NPC code: a motion library of 1-second
// clips "pc/<motion>" with motion sets naming them, and characters made
// usable by the NPC code (a model set and a motion set).
#pragma once
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "tools/chara_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"

namespace npc_test {

struct NpcMotionSet {
  tools::Bytes pack, defines;
  MotionLibraryHandle library = 0;

  // Makes and loads the library and the motion sets `sets`, each with every
  // motion of `motions`; false when either does not load.
  bool Load(std::initializer_list<const char*> motions, std::initializer_list<const char*> sets = {"PC"}) {
    std::vector<tools::NamedBytes> clips;
    std::vector<tools::MotionDefineDesc> entries;
    tools::ClipImage clip;
    clip.length = 1000;
    for (const char* m : motions) {
      clips.push_back({std::string("pc/") + m, tools::WriteMotionClip(clip)});
      entries.push_back({m, {{"%s/" + std::string(m), "pc", {}}}});
    }
    pack = tools::WriteMotionLibraryPack(clips);
    if (!MotionLibraryCreateFromPack(&library, pack.data(), pack.size())) return false;
    std::vector<tools::MotionSetDesc> all;
    for (const char* s : sets) all.push_back({s, entries});
    defines = tools::WriteMotionDefines(all);
    return LoadMotionDefinesFromMemory(defines.data(), defines.size()).ok();
  }
  void Release() { MotionLibraryRelease(&library); }
};

// Gives a valid character the model set `model` (one part) and the motion
// set `set`; false when the character or the set is not there.
inline bool MakeCharaUsable(CharaHandle* c, const char* model = "MAN", const char* set = "PC") {
  CharaObject* o = GetCharaObject(c);
  if (o == nullptr) return false;
  std::snprintf(o->modelSet->modelName, sizeof o->modelSet->modelName, "%s", model);
  o->modelSet->partCount = 1;
  return SetCharaMotionDefine(c, 0, set);
}

}  // namespace npc_test
