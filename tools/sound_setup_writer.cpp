// Mixer set-up writers.
#include "tools/sound_setup_writer.h"

#include <cstdio>
#include <cstring>

#include "base/bytes.h"

namespace tools {
namespace {

// Appends four bytes, low byte first. The data pointer is taken after the resize because growing
// the vector may move its storage.
void PutWord(Bytes& b, uint32_t v) {
  size_t at = b.size();
  b.resize(at + 4);
  base::StoreU32LE(b.data() + at, v);
}
void PutI32(Bytes& b, int32_t v) { PutWord(b, uint32_t(v)); }
// Copies the float's bit pattern, so the value reaches the block without rounding or conversion.
void PutF32(Bytes& b, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  PutWord(b, u);
}

}  // namespace

// Fills one buffer per section first and lays them out afterwards, so the records are written the
// same way whichever order the sections take. Every record is padded with zero words to its fixed
// size: 16 bytes for buses, FX buses, effects and groups, 32 for output modes, compressors and
// microphone curves.
Bytes WriteMixerSetup(const MixerSetupDesc& d) {
  // Sections in record order: globals, then the seven arrays.
  std::vector<Bytes> sections(8);
  // Eight floats, 32 bytes. This section has a fixed length, which is why the header stores an
  // offset for it but no count.
  for (float g : d.globals) PutF32(sections[0], g);
  for (const auto& b : d.buses) {
    PutI32(sections[1], b.parent);
    PutF32(sections[1], b.volumeDb);
    PutF32(sections[1], b.panOffset);
    PutI32(sections[1], b.pitchCents);
  }
  for (const auto& f : d.fxBuses) {
    PutI32(sections[2], f.parent);
    PutF32(sections[2], f.volumeDb);
    PutI32(sections[2], f.effect);
    PutWord(sections[2], 0);
  }
  for (int32_t e : d.effects) {
    PutI32(sections[3], e);
    for (int i = 0; i < 3; ++i) PutWord(sections[3], 0);
  }
  for (const auto& g : d.groups) {
    PutI32(sections[4], g.maxVoices);
    PutI32(sections[4], g.old);
    PutWord(sections[4], 0);
    PutWord(sections[4], 0);
  }
  for (const auto& m : d.outputModes) {
    for (int32_t a : m) PutI32(sections[5], a);
    PutWord(sections[5], 0);
    PutWord(sections[5], 0);
  }
  for (const auto& c : d.compressors) {
    PutI32(sections[6], c.source);
    PutI32(sections[6], c.target);
    for (float f : {c.thresholdDb, c.attack, c.release, c.amountDb}) PutF32(sections[6], f);
    PutWord(sections[6], 0);
    PutWord(sections[6], 0);
  }
  for (const auto& c : d.micCurves) {
    for (float l : c.levels) PutF32(sections[7], l);
    PutF32(sections[7], c.offsetDb);
  }
  // Counts are in records, not bytes, and must stand in the order of sections 1 to 7, since the
  // header loop pairs counts[i] with offsets[i + 1].
  const uint32_t counts[7] = {uint32_t(d.buses.size()),       uint32_t(d.fxBuses.size()),
                              uint32_t(d.effects.size()),     uint32_t(d.groups.size()),
                              uint32_t(d.outputModes.size()), uint32_t(d.compressors.size()),
                              uint32_t(d.micCurves.size())};
  // The header is 16 bytes plus seven pairs of count and offset, 16 + 7 * 8 = 72. Bytes 7 to 11
  // stay zero.
  Bytes out(72, 0);
  std::memcpy(out.data(), "MSET", 4);
  out[4] = d.kind;
  out[5] = d.major;
  out[6] = d.minor;
  uint32_t offsets[8];
  for (int k = 0; k < 8; ++k) {
    // Offsets are kept by section number, not by position in the file. In reverse order section 7
    // is placed first, so offsets[7] is 72 and the globals get the last offset.
    int i = d.reverseSections ? 7 - k : k;
    offsets[i] = uint32_t(out.size());
    out.insert(out.end(), sections[i].begin(), sections[i].end());
  }
  base::StoreU32LE(out.data() + 12, offsets[0]);
  // Pair i describes section i + 1: the buses have their count at 16 and offset at 20, the
  // microphone curves at 64 and 68.
  for (int i = 0; i < 7; ++i) {
    base::StoreU32LE(out.data() + 16 + 8 * i, counts[i]);
    base::StoreU32LE(out.data() + 20 + 8 * i, offsets[i + 1]);
  }
  return out;
}

namespace {

// printf into a string.
template <typename... A>
void Add(std::string& t, const char* format, A... args) {
  // One call adds at most 255 characters, as snprintf cuts what does not fit and ends the buffer
  // with a NUL.
  char b[256];
  std::snprintf(b, sizeof b, format, args...);
  t.append(b);
}

// Buses and FX buses share one number range: negative is no parent, 0 to 63 a bus, 64 and up an FX
// bus. Parent 66 is written as FX_BUS2.
void AddTarget(std::string& t, int32_t parent) {
  if (parent < 0)
    t.append("NONE");
  else if (parent < 64)
    Add(t, "BUS%d", parent);
  else
    Add(t, "FX_BUS%d", parent - 64);
}

}  // namespace

std::string WriteMixerSetupText(const MixerSetupDesc& d) {
  static const char* const kGlobals[6] = {
      "HEADROOM",           "ZERO_LEVEL", "DOWNMIX_REAR_VOL_OFFSET", "PROG_VOL_TARGET_GAIN", "PROG_VOL_TARGET_POINT",
      "WII_CONTROLLER_GAIN"};
  std::string t;
  // This line ends in CR LF and the later ones in LF alone, so a reader of the text meets both
  // line endings.
  Add(t, "//version=%d.%d\r\n// mixer set-up\n", d.major, d.minor);
  // Only the first six globals have a key here; the last two reach the binary form alone. Nine
  // significant digits are enough to read back the same float, so 0.1f appears as 0.100000001.
  for (int i = 0; i < 6; ++i) Add(t, "%s = %.9g\n", kGlobals[i], double(d.globals[size_t(i)]));
  for (size_t i = 0; i < d.buses.size(); ++i) {
    const SetupBusDesc& b = d.buses[i];
    Add(t, "BUS%zu = ", i);
    AddTarget(t, b.parent);
    Add(t, ", %.9g, %.9g, %d\n", double(b.volumeDb), double(b.panOffset), b.pitchCents);
  }
  for (size_t i = 0; i < d.fxBuses.size(); ++i) {
    const SetupFxBusDesc& f = d.fxBuses[i];
    Add(t, "FX_BUS%zu\t=\t", i);
    AddTarget(t, f.parent);
    Add(t, "\t%.9g\t", double(f.volumeDb));
    // Effects count from 0 in the description and from 1 in the text: effect 1 becomes FX2,
    // matching the i + 1 of the effect lines below.
    if (f.effect >= 0)
      Add(t, "FX%d\n", f.effect + 1);
    else
      t.append("NONE\n");
  }
  for (size_t i = 0; i < d.effects.size(); ++i) Add(t, "FX%zu = %d 0.5 1.0f\n", i + 1, d.effects[i]);
  // Only the value 1 gives OLD. The binary form keeps whatever number the field holds.
  for (size_t i = 0; i < d.groups.size(); ++i)
    Add(t, "GROUP%zu = %d %s\n", i, d.groups[i].maxVoices, d.groups[i].old == 1 ? "OLD" : "NEW");
  for (size_t i = 0; i < d.outputModes.size(); ++i) {
    const auto& m = d.outputModes[i];
    Add(t, "OUTPUT_MODE%zu = %d %d %d %d %d %d\n", i, m[0], m[1], m[2], m[3], m[4], m[5]);
  }
  for (size_t i = 0; i < d.compressors.size(); ++i) {
    const SetupCompressorDesc& c = d.compressors[i];
    Add(t, "COMP%zu = %d %d %.9g %.9g %.9g %.9g\n", i, c.source, c.target, double(c.thresholdDb), double(c.attack),
        double(c.release), double(c.amountDb));
  }
  for (size_t i = 0; i < d.micCurves.size(); ++i) {
    Add(t, "MIC%zu =", i);
    for (float l : d.micCurves[i].levels) Add(t, " %.9g", double(l));
    Add(t, " %.9g\n", double(d.micCurves[i].offsetDb));
  }
  // Fixed tail, independent of the description: a bus line follows the closing comment even when
  // d.buses has no bus 63.
  t.append("//end of set-up\nBUS63 = NONE 0 0 0\n");
  return t;
}

MixerSetupDesc DemoMixerSetup() {
  MixerSetupDesc d;
  // Bus 0 is the master; 1-10 feed it, a few through bus 1 (music and voice
  // groups); bus 10 sends to FX bus 0 (bus 64).
  d.buses.push_back({-1, 0, 0, 0});
  d.buses.push_back({0, -3, 0, 0});
  // Buses 2 to 4 hang from bus 1, the others from bus 0. The integer division rounds toward zero,
  // so buses 2 and 3 both get -1 dB and bus 10 gets -5 dB.
  for (int i = 2; i <= 10; ++i) d.buses.push_back({i <= 4 ? 1 : 0, float(-i / 2), 0, 0});
  d.buses[10].parent = 64;
  // The third value is an index into d.effects, which has two presets, so 0 and 1 are the usable
  // indexes and -1 means no effect.
  d.fxBuses = {{0, 0, 0}, {0, -6, 1}, {0, -6, -1}, {0, -6, -1}};
  d.effects = {2, 5};
  d.groups = {{16, 0}, {8, 1}, {4, 0}, {32, 0}};
  // Mono, stereo (rear on the front pair), then surround layouts; all ten
  // modes, as the text form always has.
  d.outputModes = {{0, 0, 0, 0, 0, 0}, {-30, 30, 0, 0, -30, 30}};
  while (d.outputModes.size() < 10) d.outputModes.push_back({-30, 30, 0, 0, -110, 110});
  d.compressors = {{2, 3, -20, 0.01f, 0.3f, -6}, {5, 6, -30, 0.02f, 0.5f, -3}};
  d.micCurves = {{{0, -1, -2, -4, -6, -8, -10}, 0}};
  return d;
}

}  // namespace tools
