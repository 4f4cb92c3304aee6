// Random work on the battle HUD: texts of random bytes with random settings
// laid out and drawn into a recording batcher, fades, flushes, arte-name
// boxes with their values, damage numbers on units that come and go, the
// manager's operations and frames of the task tree, and the start-information
// pack read from the input. The strip posted must match the glyphs laid out,
// the flush keys must all be accounted for and a box holds at most four
// values.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "battle/core/battle_draw.h"
#include "battle/core/task.h"
#include "battle/core/test_scheduler.h"
#include "battle/present/hud/arts_name.h"
#include "battle/present/hud/counters.h"
#include "battle/present/hud/damage_number.h"
#include "battle/present/hud/fade_task.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_text.h"
#include "battle/present/hud/hud_world.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

// Drives the HUD manager and its texts with operations read from the input, against hooks that
// answer from a unit table held here. Setup installs the hooks once per process; each input then
// gives a start-information pack, builds a task tree with the manager in it, and spends the
// remaining bytes on operations until none are left. Texts go through FuzzText, which lays out
// before it draws and compares the batch with the glyphs. The unit table and the batcher outlive
// an input, so the table is cleared at the start and the batcher is unhooked at the end.
std::map<int32_t, BTL::HudUnitInfo> gUnits;

// The hooks capture nothing and look the units up in the global table, so installing them once
// serves all later inputs.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  BTL::EnsureTestScheduler();
  BTL::HudHooks h;
  h.getUnit = [](int32_t id, BTL::HudUnitInfo* out) {
    auto it = gUnits.find(id);
    // A unit that was erased, or not yet added, is refused and the output left untouched, so the
    // HUD has to cope with a unit vanishing under its numbers and boxes.
    if (it == gUnits.end()) return false;
    *out = it->second;
    return true;
  };
  h.priorityPlayer = [] { return int32_t(1); };
  // Covers a position of -1 as well as 0 to 4: of the ids 0 to 255 that the fuzzer stores, 12
  // gives -1, 13 gives 0 and 17 gives 4.
  h.partyPosition = [](int32_t chara) { return chara % 6 - 1; };
  BTL::SetHudHooks(h);
  BTL::BtlCameraHooks c;
  c.currentCamera = [] { return uint64_t{1}; };
  c.isValid = [](uint64_t) { return true; };
  c.getView = [](uint64_t, Matrix4* m) { MtxIdentity(m); };
  c.getProjection = [](uint64_t, Matrix4* m) { MtxIdentity(m); };
  BTL::SetBtlCameraHooks(c);
}

float Float(fuzz::FuzzInput& in) {
  // The bytes are taken unfiltered, so NaN, infinities and huge values reach the setters too.
  float f = in.Take<float>();
  return f;
}

// The text's glyph quads as laid out: the strip must hold exactly those.
int VisibleGlyphs(const BTL::CBtl2DString& s) {
  // Counts up to the end mark only, and skips codes at or above the glyph count, which take a
  // place in the list but no quad.
  int n = 0;
  for (uint8_t g : s.GetGlyphs()) {
    if (g == BTL::kGlyphEnd) break;
    if (g < BTL::kBtl2DGlyphCount) ++n;
  }
  return n;
}

void FuzzText(fuzz::FuzzInput& in, CSysPrimitive& batch) {
  BTL::CBtl2DString s;
  const size_t len = in.Byte();
  // The length byte is cut to what the input still holds, and the text's bytes are consumed before
  // the settings are read.
  std::string text(reinterpret_cast<const char*>(in.data), len < in.size ? len : in.size);
  in.data += text.size();
  in.size -= text.size();
  // Passing a C string ends the text at its first zero byte, although all of its bytes have been
  // consumed.
  s.SetText(text.c_str());
  for (int ops = in.Byte() % 16; ops > 0; --ops) {
    switch (in.Byte() % 14) {
      case 0: s.SetAnchorPoint(in.Int()); break;
      case 1: s.SetLineAlignment(in.Int()); break;
      case 2: s.SetColorRow(in.Int()); break;
      case 3: s.SetPosition(Float(in), Float(in)); break;
      case 4: s.SetWorldPosition(Float(in), Float(in), Float(in)); break;
      case 5: s.EnableClamp(in.Byte() & 1); break;
      case 6: s.SetClipRect(Float(in), Float(in), Float(in), Float(in)); break;
      case 7: s.SetProportionalSpacing(in.Byte() & 1); break;
      case 8: s.SetItalic(in.Byte() & 1); break;
      case 9: s.SetSlant(Float(in)); break;
      case 10: s.SetShadow(in.Byte() & 1); break;
      case 11: s.SetLineShift(Float(in)); break;
      case 12: s.SetUniformScale(Float(in)); break;
      default: s.SetAlpha(Float(in)); break;
    }
  }
  // Layout comes after the last setting and before the count, since the glyph list it fills is
  // what Draw is compared with.
  s.Layout();
  const int glyphs = VisibleGlyphs(s);
  CHECK(glyphs <= BTL::kBtl2DMaxGlyphs);
  CHECK(!s.GetGlyphs().empty() && s.GetGlyphs().back() == BTL::kGlyphEnd);
  batch.Begin(CSysPrimitive::kTriangleStrip);
  s.Draw();
  // Each glyph has four vertices, so the quotient is the number of passes. With 3 glyphs and a
  // shadow, 24 vertices give 24 / 12 = 2 passes, and the indices must number 2 * 14 + 1 = 29. A
  // text that posts no vertices counts as 0 passes and skips the checks.
  const int passes = s.GetGlyphs().size() > 1 && batch.GetVertexCount() > 0 ? batch.GetVertexCount() / (4 * glyphs) : 0;
  if (batch.GetVertexCount() > 0) {
    CHECK(batch.GetVertexCount() == passes * 4 * glyphs);
    CHECK(passes == 1 || passes == 2);
    // Each pass is one strip of its glyphs; a shadow's pass and the text's
    // are kept apart by one cut.
    CHECK(batch.GetIndexCount() == passes * (5 * glyphs - 1) + (passes - 1));
    // 0xFFFF is the cut between strips and the one index allowed to lie beyond the vertices.
    for (int i = 0; i < batch.GetIndexCount(); ++i) {
      const uint16_t x = batch.GetIndices()[i];
      CHECK(x == 0xFFFF || x < batch.GetVertexCount());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  fuzz::FuzzInput in{data, size};
  static CSysPrimitive batch;
  // The batch is created on the first input and reused; if that fails, this and later inputs end
  // here.
  static bool made = batch.Create(8192);
  if (!made) return 0;
  BTL::SetBtl2DBatcher(&batch);

  // The start-information pack from the input.
  {
    // The mask keeps the pack's length to at most 4095 bytes, and the next line cuts it to the
    // input left.
    const size_t len = in.Int() & 0xFFF;
    const size_t n = len < in.size ? len : in.size;
    base::Status kept = BTL::SetStartInfoData(base::ByteView(in.data, n));
    // A pack that was accepted must also unpack from the stored data; a refused one is no failure.
    if (kept.ok()) CHECK(BTL::UnpackGadgetPack(BTL::GetStartInfoData()).ok());
    // The pack's bytes are skipped whether or not it was accepted, so the operations start at the
    // same place.
    in.data += n;
    in.size -= n;
  }

  gUnits.clear();
  BTL::CTaskSystem system;
  BTL::CTask* root = new BTL::CTask(&system);
  BTL::CBtl2DManagerTask* m = new ("BTL_2D", nullptr) BTL::CBtl2DManagerTask(root);
  CHECK(m != nullptr);
  while (in.size > 0) {
    // Each round reads the unit first and the operation second. Only eight ids exist, so
    // operations often meet the same unit again.
    const int32_t unit = int32_t(in.Byte() % 8);
    switch (in.Byte() % 16) {
      case 0: FuzzText(in, batch); break;
      case 1: {
        BTL::HudUnitInfo u;
        u.side = in.Byte() % 4;
        // Braces fix the reading order as x, y, z, which plain call arguments would not.
        u.position = Vec3{Float(in), Float(in), Float(in)};
        u.height = Float(in);
        u.charaId = in.Byte();
        // The target may be an id that has no entry in the table.
        u.targetId = in.Byte() % 8;
        u.comboHits = in.Byte();
        u.fbCount = in.Byte() % 3;
        gUnits[unit] = u;
        break;
      }
      case 2: gUnits.erase(unit); break;
      case 3: m->ShowDamage(unit, in.Int()); break;
      case 4: {
        // The frame case steps tasks 0 to 2 only; number 3 asks for one beyond them, hence the
        // null test.
        BTL::CBtl2DFadeTask* f = m->GetFadeTask(in.Byte() % 4);
        if (f) f->FadeOut(in.Byte() % 4, in.Byte() % 8, uint32_t(in.Int()));
        break;
      }
      case 5: {
        BTL::CBtl2DFadeTask* f = m->GetFadeTask(in.Byte() % 4);
        if (f) f->FadeIn(in.Byte() % 4, in.Byte() % 8);
        break;
      }
      case 6: {
        BTL::CBtl2DFadeTask* f = m->GetFadeTask(in.Byte() % 4);
        if (f) f->Flush(in.Byte() % 4, in.Byte() % 4, in.Byte() % 4, 0xFFFFFF);
        break;
      }
      case 7: m->ShowArtsNamePriorityFrames(unit, "arte", in.Byte() % 4, in.Byte(), in.Byte()); break;
      // The box runs from -1 to 3 and the value's slot from 0 to 9, past the four values a box may
      // hold.
      case 8: m->SetArtsNameNumber(int32_t(in.Byte() % 5) - 1, unit, in.Byte() % 10, in.Int()); break;
      case 9: m->HideArtsNames(in.Byte() & 1); break;
      case 10: m->ShowAutoItemRequest(unit, in.Int(), in.Byte() % 8); break;
      case 11: m->HideAutoItemRequest(unit); break;
      case 12: m->ShowStartInfo(in.Byte()); break;
      case 13:
        m->SetLimitTime(uint32_t(in.Int()));
        m->SetLimitTimeEnabled(in.Byte() & 1);
        m->UpdateLimitTime();
        break;
      case 14: m->ClearAll(); break;
      default: {
        for (int i = 0; i < 3; ++i) {
          if (BTL::CBtl2DFadeTask* f = m->GetFadeTask(i)) {
            f->Step();
            f->Render();
            // Each flush key is either free or held by a running flush, so a lost or twice
            // returned key breaks this sum.
            CHECK(f->GetFreeKeyCount() + f->GetFlushes().size() == BTL::CBtl2DFadeTask::kFlushKeys);
          }
        }
        system.Reap();
        system.RunPhase1();
        system.RunPhase2();
        system.RunPhase3();
        system.RunPhase4();
        system.RunPhase5();
        break;
      }
    }
    // Checked after every operation, not just after a frame, so a box that overfills is caught at
    // the call that did it.
    if (BTL::CBtl2DMagicArtsTask* a = m->GetArtsTask()) {
      for (int b = 0; b < BTL::CBtl2DMagicArtsTask::kBoxes; ++b) CHECK(a->GetBox(b).valueCount <= 4);
    }
  }
  // The root is deleted while the task system on the stack still exists, and the manager must have
  // withdrawn its global pointer by then.
  delete root;  // the manager and everything below it
  CHECK(BTL::Get2DManager() == nullptr);
  BTL::SetBtl2DBatcher(nullptr);
  return 0;
}
