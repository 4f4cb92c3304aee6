// Random stage commands and subtitles: degenerations with random colours,
// fade lengths and limits over the background colour, random multipliers,
// ground-break marks and scene names, and subtitle lines of random text
// and speakers. The colours stay within 0..255 and the tints within 0..1,
// at most three subtitle lines are kept, at most 32 marks wait.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle/core/post_battle_subtitles.h"
#include "battle/core/stage/ground_break.h"
#include "battle/core/stage/stage_color.h"
#include "fuzz/fuzz_input.h"

namespace {

// A failed check names itself before it stops.
#define Check(ok) CheckAt(ok, #ok)
// Applies up to 64 commands to a background colour, its degeneration tasks, ground-break marks and
// subtitles, and runs one stage frame after each. The degenerations are children of a container
// task; each frame updates the live ones, then the background, then the subtitles, and checks the
// ranges. The background and the tint hook are registered globally, so both are set before the
// first command and withdrawn before the function returns. A failed check prints its own
// expression and aborts.
void CheckAt(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

// The hook hands out a pointer to this array. Nothing here writes it after the reset to 1, so any
// change the checks see came through that pointer.
float gTint[3] = {1, 1, 1};

// Discards what is drawn; its one input is the overflow answer, which case 5 sets before Draw so
// that both outcomes are met.
struct NullCanvas : BTL::GroundBreakCanvas {
  bool overflow = false;
  void Begin() override {}
  void Clear(const float*, uint32_t) override {}
  void Quad(const BTL::GroundBreakVertex*) override {}
  void End() override {}
  bool Overflowed() const override { return overflow; }
};

int32_t gDegrees = 0;
// Draw takes a plain function for the angle, so the value has to pass through a global.
int32_t Degrees() { return gDegrees; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  gTint[0] = gTint[1] = gTint[2] = 1.0f;
  BTL::BtlStageTintHooks h;
  h.backgroundTint = [] { return gTint; };
  BTL::SetBtlStageTintHooks(h);
  BTL::CBtlBgBaseColor background;
  background.Bind(0);
  background.SetMultiplyEnable(true);
  BTL::SetStageBackgroundColor(&background);
  BTL::CBtlBgBreakMarks marks;
  NullCanvas canvas;
  BTL::CPostBattleSubtitles subtitles(in.Byte() & 1);
  {
    // The cast picks the constructor that takes a parent task, as a bare null would also fit the
    // one taking a task system. The block ends the container, and its children, while the
    // background is still registered.
    BTL::CTask container(static_cast<BTL::CTask*>(nullptr));
    for (int op = 0; op < 64 && in.size > 0; ++op) {
      switch (in.Byte() % 8) {
        case 0: {
          // The container owns the new task, so nothing here deletes it.
          auto* d = new BTL::CBtlBgDegenerateTask(&container, in.Byte());
          d->SetColor(in.Take<float>(), in.Take<float>(), in.Take<float>());
          d->SetFrames(in.Int());
          d->SetLimit(uint32_t(in.Int()));
          d->SetId(in.Int());
          break;
        }
        case 1: {
          // The end of a unit's degenerations.
          const int32_t id = in.Int();
          // Marking leaves the list intact, so the walk can go on; the frame loop below skips the
          // marked tasks. The cast holds because the container is given only degenerations.
          for (BTL::CTask* t = container.GetFirstChild(); t; t = t->GetNext())
            if (static_cast<BTL::CBtlBgDegenerateTask*>(t)->GetId() == id) t->AddFlags(BTL::CTask::kDead);
          break;
        }
        case 2: background.SetMultiply(in.Take<float>(), in.Take<float>(), in.Take<float>()); break;
        case 3: background.SetColor(in.Take<float>(), in.Take<float>(), in.Take<float>(), in.Byte() & 1); break;
        case 4: {
          // Separate declarations read x, z and s in that order.
          const float x = in.Take<float>(), z = in.Take<float>(), s = in.Take<float>();
          marks.Add(x, z, s);
          break;
        }
        case 5: {
          gDegrees = in.Int();
          canvas.overflow = in.Byte() & 1;
          marks.Draw(canvas, Degrees);
          break;
        }
        case 6: {
          const uint8_t n = in.Byte() % 96;
          // Up to 95 arbitrary bytes; a zero among them shortens the name that is passed on.
          std::string name(n, 'a');
          for (char& c : name) c = char(in.Byte());
          char out[4][BTL::kGroundBreakSceneName];
          if (BTL::FormatGroundBreakSceneNames(name.c_str(), out))
            for (auto& o : out) Check(o[BTL::kGroundBreakSceneName - 1] == '\0');
          break;
        }
        default: {
          const uint8_t n = in.Byte() % 120;
          std::string text(n, ' ');
          for (char& c : text) c = char(in.Byte());
          subtitles.AddLine("N", text, in.Int());
          break;
        }
      }
      // A stage frame.
      for (BTL::CTask* t = container.GetFirstChild(); t; t = t->GetNext()) {
        if (t->IsDead()) continue;
        t->Update();
        const float* c = static_cast<BTL::CBtlBgDegenerateTask*>(t)->GetCurrent();
        for (int i = 0; i < 3; ++i) Check(c[i] >= 0.0f && c[i] <= 255.0f);
      }
      background.Update();
      // White is put back after every Update, so a colour from case 3 lasts for one frame.
      background.SetColor(255, 255, 255, false);
      for (int i = 0; i < 3; ++i) {
        Check(gTint[i] >= 0.0f && gTint[i] <= 1.0f);
        Check(background.GetColorValues(true)[i] >= 0.0f && background.GetColorValues(true)[i] <= 255.0f);
      }
      Check(marks.Count() <= BTL::kGroundBreakMarks);
      subtitles.Update(true);
      Check(subtitles.Lines().size() <= 3);
      for (const BTL::SubtitleLine& l : subtitles.Lines()) Check(l.alpha >= 0 && l.alpha <= 255);
    }
  }
  // The background is a local, so the global pointer to it must be cleared before it goes.
  BTL::SetStageBackgroundColor(nullptr);
  BTL::SetBtlStageTintHooks({});
  return 0;
}
