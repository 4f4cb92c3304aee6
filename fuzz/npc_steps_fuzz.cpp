// NPCs made from arbitrary bytes: parameter and reaction rows (written into
// a common file's rows), the motion mode, motion set and alias strings, the
// kind and creation bits, and the NPC switches; then the deferred set-up
// and 60 frames of the NPC task. The pool keeps its counts, every NPC stays
// valid and bound, and nothing reads outside what it owns.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_tasks.h"
#include "field/object/field_data_manager.h"
#include "field/object/npc_files.h"
#include "fuzz/fuzz_check.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "tools/chara_pack_writer.h"
#include "tools/field_data_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"

namespace {

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  // Up to 40 bytes, ended by a zero byte.
  std::string Text() {
    std::string s;
    for (int i = 0; i < 40 && n > 0; ++i) {
      const char c = char(Byte());
      if (c == 0) break;
      s += c;
    }
    return s;
  }
  void Fill(uint8_t* out, size_t size) {
    for (size_t i = 0; i < size; ++i) out[i] = Byte();
  }
};

MotionLibraryHandle gLibrary = 0;
tools::Bytes gPack, gDefines;

void Once() {
  static bool done = false;
  if (done) return;
  done = true;
  MainHeapInit();
  TaskSystemInit();
  InitMotionLibraryPool();
  tools::ClipImage clip;
  clip.length = 500;
  gPack = tools::WriteMotionLibraryPack(
      {{"pc/STAY", tools::WriteMotionClip(clip)}, {"pc/WALK", tools::WriteMotionClip(clip)}});
  MotionLibraryCreateFromPack(&gLibrary, gPack.data(), gPack.size());
  gDefines =
      tools::WriteMotionDefines({{"PC", {{"STAY", {{"%s/STAY", "pc", {}}}}, {"WALK", {{"%s/WALK", "pc", {}}}}}}});
  (void)LoadMotionDefinesFromMemory(gDefines.data(), gDefines.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Once();
  Reader in{data, size};
  ResetSystemFlags();
  InitCharaPool();
  AiAreaPoolReset();
  NpcSystemStart();

  // The common file with one parameter set "P" and one reaction set "R",
  // their bytes (past the name) taken from the input.
  tools::NpcParamSetDesc p;
  p.name = "P";
  tools::NpcReactionSetDesc r;
  r.name = "R";
  const tools::Bytes image = tools::WriteNpcCommon({p}, {r});
  NpcCommonFile& common = GetNpcCommonFile();
  void* block = MemAlloc(image.size(), 16);  // the file takes the image
  std::memcpy(block, image.data(), image.size());
  if (common.Create(block, image.size(), false)) {
    if (FieldRow row = common.FindParamSetByName("P")) in.Fill(const_cast<uint8_t*>(row.bytes()) + 8, 60);
    if (FieldRow row = common.FindReactionSetByName("R")) in.Fill(const_cast<uint8_t*>(row.bytes()) + 8, 12);
  }
  for (int s = 1; s <= 5; ++s) SetNpcSwitch(s, in.Byte() & 1);
  SetSystemFlagForce(kFlagWorldMap, in.Byte() & 1);

  const int count = 1 + in.Byte() % 6;
  NpcHandle npcs[6] = {};
  CharaHandle charas[6] = {};
  for (int i = 0; i < count; ++i) {
    CreateChara(&charas[i], i + 1);
    CharaObject* o = GetCharaObject(&charas[i]);
    o->position = {float(int8_t(in.Byte())) * 10.0f, 0.0f, float(int8_t(in.Byte())) * 10.0f};
    const std::string model = in.Text();
    std::snprintf(o->modelSet->modelName, sizeof o->modelSet->modelName, "%s", model.empty() ? "M" : model.c_str());
    o->modelSet->partCount = 1;
    if (in.Byte() & 1) SetCharaFlag(&charas[i], 6, true);
    SetCharaMotionDefine(&charas[i], 0, "PC");
    const uint8_t kb = in.Byte();
    CHECK(RegisterNpc(charas[i], kb & 1, kb & 2, &npcs[i]));
    for (int slot : {5, 6, 8, 9, 10, 11, 12, 13, 14})
      if (in.Byte() & 1) NpcSetString(npcs[i], slot, in.Text().c_str());
    NpcSetParamSetName(npcs[i], 0, in.Byte() & 1 ? "P" : in.Text().c_str(), true);
    NpcSetParamSetName(npcs[i], 1, in.Byte() & 1 ? "R" : in.Text().c_str(), true);
  }
  CHECK(GetNpcCount(-1) == uint32_t(count));
  for (int frame = 0; frame < 60; ++frame) {
    TaskRunQueue(1);
    if (frame == 1)
      for (int i = 0; i < count; ++i) NpcSetMoveMode(npcs[i], 1 + in.Byte() % 4, in.Byte() & 1);
  }
  for (int i = 0; i < count; ++i) {
    CHECK(NpcIsValid(npcs[i]));
    CHECK(NpcIsReady(npcs[i]));
    CHECK(NpcGetChara(npcs[i]) == charas[i]);
  }
  NpcSystemStop();
  CHECK(GetNpcCount(-1) == 0);
  CHECK(AiAreaCount() == 0);
  common.Release();
  return 0;
}
