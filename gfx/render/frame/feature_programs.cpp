/*
 * Turns a fixed table of shader ids into program indices once, then answers from the kept copy.
 * InitFeaturePrograms fills gPrograms row by row, logs each id it asked for and hands the first
 * post slots to the primitive draws. Until it has run, the program getters return kMissingProgram.
 * The post slots are a second, flat numbering laid over several table rows.
 */
#include "gfx/render/frame/feature_programs.h"

#include <vector>

#include "gfx/device/queue/render_queue.h"
#include "gfx/device/shader/shader_pack.h"

namespace {

// Entry numbers are 1-based in the table below's comments, 0-based in code.
constexpr FeatureProgramEntry kEntries[kFeatureProgramEntries] = {
    {"InitDepthOnlyProgram", {1000}, 1},
    {"unused routines", {1000, 61000}, 2},
    {"InitRampShadingProgram", {3000}, 1},
    {"InitSolidColorProgram", {5000}, 1},
    {"unused routine", {30100}, 1},
    {"InitPostProgramSlotsA", {30300, 30400, 30500, 30600, 30700, 30800, 31000}, 7},
    {"InitWaterPrograms", {40000, 41000, 40100, 40200, 40300, 40400, 43000, 43100, 44000}, 9},
    {"InitWaterParticleProgram", {42000}, 1},
    {"InitShadowShaders", {1000, 62000, 62001, 62002, 62003, 30400}, 6},
    {"InitSkyShaders", {16000, 12000, 12100, 13000, 2000, 14000}, 6},
    {"InitWeatherShaders", {15000, 15010, 15100, 15110}, 4},
    {"InitRefractionShader", {45000}, 1},
    {"InitMirrorProgram", {61000}, 1},
    {"InitProjectionPrograms", {64000, 64010}, 2},
    {"InitFresnelProgram", {46000}, 1},
    {"model effect pass 1", {5000}, 1},
    {"InitScreenModelShader", {47000}, 1},
    {"ClearKeptMeshHook", {}, 0},
    {"InitOutlineShaders", {50000, 50010, 50020, 50030, 50100, 50110}, 6},
    {"InitPostFogShaders", {51000, 51010, 51020, 51030}, 4},
    {"InitHsvFogShadersA", {51100, 51110, 51120, 51130}, 4},
    {"InitHsvFogShadersB", {51200, 51210, 51220, 51230}, 4},
    {"InitKeepEdgeSoftShader", {52000}, 1},
    {"InitMedianFilterShader", {53000}, 1},
    {"InitPostProgramSlotsB", {54000, 54100}, 2},
    {"InitPostProgramSlotsC", {55000, 55010, 55020, 55030}, 4},
    {"InitFilterPassPrograms", {57000, 57010, 57020, 57100, 57110, 57120, 57200, 57210, 57220}, 9},
    {"InitPostProgramSlotsD", {58000, 58010, 58040, 58020, 58030, 58050, 58060}, 7},
    {"InitBrightPassProgram", {59000}, 1},
    {"InitPostProgramSlotsE", {60000}, 1},
    {"InitLensFlareShader", {63000}, 1},
    {"InitScreenWaveShader", {30100}, 1},
    {"InitPostProgramSlotsF", {101000, 102000}, 2},
};

// Entries filling the post program slots, in slot order.
constexpr int kPostSlotEntries[] = {5, 24, 25, 27, 29};
constexpr int kPostSlotAltEntry = 32;

// One row per entry, as wide as the ids array. An id listed in several entries, such as 1000, is
// looked up and kept once for each.
uint32_t gPrograms[kFeatureProgramEntries][9];
// Before the look-up gPrograms is all zero, and 0 would pass for a real program index; this flag
// tells the two apart.
bool gLookedUp = false;
std::vector<int32_t> gLookups;

}  // namespace

// The entry is not range-checked here: it must be 0 to 32.
const FeatureProgramEntry& GetFeatureProgramEntry(int entry) { return kEntries[entry]; }

void InitFeaturePrograms() {
  // Keeps a repeated start-up from appending to the earlier log.
  gLookups.clear();
  for (int e = 0; e < kFeatureProgramEntries; ++e) {
    // Fills the whole row first, so columns past the entry's count never hold an old index.
    for (uint32_t& p : gPrograms[e]) p = kMissingProgram;
    for (int k = 0; k < kEntries[e].count; ++k) {
      gPrograms[e][k] = FindShaderProgram(kEntries[e].ids[k]);
      gLookups.push_back(kEntries[e].ids[k]);
    }
  }
  // Must be set before the loop below: GetPostProgramSlot returns kMissingProgram while it is
  // false, and every primitive slot would get -1.
  gLookedUp = true;
  // The primitive draws (the 2D batcher, DrawWithProgram) select their
  // programs from the first post slots; a missing one keeps the current.
  for (int slot = 0; slot < kPrimitiveProgramSlots; ++slot) {
    const uint32_t program = GetPostProgramSlot(slot);
    SetPrimitiveProgram(slot, program == kMissingProgram ? -1 : int(program));
  }
}

uint32_t GetFeatureProgram(int entry, int k) {
  // k is held to the entry's own count, not to the row width of 9, so entry 0 answers only for k =
  // 0.
  if (!gLookedUp || entry < 0 || entry >= kFeatureProgramEntries || k < 0 || k >= kEntries[entry].count)
    return kMissingProgram;
  return gPrograms[entry][k];
}

// Walks the rows, taking each row's count off the slot until it fits. The counts are 7, 2, 4, 7
// and 1: slot 10 becomes 3, then 1, and lands on the second id of entry 25, 55010. Slot 20 is the
// last, 60000; slot 21 runs off the end and is missing.
uint32_t GetPostProgramSlot(int slot) {
  if (!gLookedUp || slot < 0) return kMissingProgram;
  for (int e : kPostSlotEntries) {
    if (slot < kEntries[e].count) return gPrograms[e][slot];
    slot -= kEntries[e].count;
  }
  return kMissingProgram;
}

uint32_t GetPostProgramSlotAlt(int slot) { return GetFeatureProgram(kPostSlotAltEntry, slot); }

size_t GetFeatureProgramLookupCount() { return gLookups.size(); }
// 0 marks a position past the end; no id in the table is 0.
int32_t GetFeatureProgramLookupId(size_t n) { return n < gLookups.size() ? gLookups[n] : 0; }
