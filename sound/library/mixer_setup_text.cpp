// The mixer set-up text parser: lines split into fields, a key table, then
// fixed parse tables filled key by key and copied into the set-up record.
#include "sound/library/mixer_setup_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sound::library {
namespace {

// A float read as a preset number: truncated, with values no preset can be
// (out of the integer range, NaN) read as -1, no preset.
int32_t FloatToPreset(float v) {
  // The test is negated so that NaN, which fails both comparisons, also returns -1. Converting an
  // out-of-range float to an integer is undefined, so this must come before the cast.
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return -1;
  return int32_t(v);
}

// Commas separate like blanks, so "2, 0.5" gives the two fields "2" and "0.5".
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Key and values are views into the caller's text, which must outlive them. "BUS1 = FX_BUS2 -3"
// gives the key "BUS1" and the values "FX_BUS2" and "-3"; the "=" is dropped.
struct KeyLine {
  std::string_view key;
  std::vector<std::string_view> values;
};

// Filled in by ReadKeys or Fill just before they return false, then turned into the caller's error
// by ParseMixerSetupText.
struct Failure {
  uint32_t code = 0;
  std::string what;
  size_t offset = 0;
};

// Splits the text into key lines; stops at "//end of", a repeated key or a
// line without "=".
bool ReadKeys(std::string_view text, std::vector<KeyLine>& keys, Failure& f) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    size_t lineStart = pos;
    // For a last line without a newline this goes past the text's size, which ends the loop.
    pos = end + 1;
    // Must come before the split, which would treat the line as a comment. The marker counts only
    // at the very start of a line.
    if (StartsWith(line, "//end of")) break;
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (IsSeparator(line[i]) || line[i] == '\r')) ++i;
      // A slash starts a comment only at the beginning of a field: "1/2" stays one field. The
      // version line is skipped here as well.
      if (i >= line.size() || line[i] == '/') break;  // a comment ends the line
      size_t start = i;
      while (i < line.size() && !IsSeparator(line[i]) && line[i] != '\r') ++i;
      // Checked during the split, so an over-long field refuses the whole text even on a line that
      // has no "=".
      if (i - start > kTextMaxFieldLength) {
        f = {kTextBadBus0, "set-up text: field longer than 511 characters", lineStart + start};
        return false;
      }
      fields.push_back(line.substr(start, i - start));
    }
    if (fields.empty()) continue;
    if (fields[0].size() > kTextMaxKeyLength) {
      f = {kTextBadBus0, "set-up text: key longer than 31 characters", lineStart};
      return false;
    }
    bool known = false;
    for (const KeyLine& k : keys) known = known || k.key == fields[0];
    // Stopping here isn't a failure: the keys read so far are used. The "=" must stand alone
    // between separators, so "BUS0=NONE" is a single field and ends the reading.
    if (known || fields.size() < 2 || fields[1] != "=") break;
    // Tested before the insertion, so 191 keys are accepted and the next new one is refused.
    if (keys.size() == kTextMaxKeys) {
      f = {kTextBadBus0, "set-up text: more than 191 keys", lineStart};
      return false;
    }
    keys.push_back({fields[0], std::vector<std::string_view>(fields.begin() + 2, fields.end())});
  }
  return true;
}

// Holds a reference to the list, which must outlive this object. ReadKeys admits no repeated key,
// so a name matches at most one line.
class Keys {
 public:
  explicit Keys(const std::vector<KeyLine>& k) : keys_(k) {}
  const KeyLine* Find(const std::string& key) const {
    for (const KeyLine& k : keys_)
      if (k.key == key) return &k;
    return nullptr;
  }
  // "%d" with n, else "%02d" with n2.
  const KeyLine* Find(const char* prefix, int n, int n2) const {
    char a[48], b[48];
    std::snprintf(a, sizeof a, "%s%d", prefix, n);
    std::snprintf(b, sizeof b, "%s%02d", prefix, n2);
    const KeyLine* k = Find(a);
    return k ? k : Find(b);
  }

 private:
  const std::vector<KeyLine>& keys_;
};

// A missing value reads as empty text, and as 0 when numeric.
std::string Text(const KeyLine& k, size_t i) { return i < k.values.size() ? std::string(k.values[i]) : std::string(); }
// Text makes a zero-terminated copy, which strtol needs because the views point into the middle of
// the text. Parsing stops at the first character that doesn't fit, so "7.9" gives 7.
int32_t Int(const KeyLine& k, size_t i) { return int32_t(std::strtol(Text(k, i).c_str(), nullptr, 10)); }
float Float(const KeyLine& k, size_t i) { return std::strtof(Text(k, i).c_str(), nullptr); }

// "NONE" -1, "BUS" m, "FX_BUS" m (64 + m); false for anything else or above 67.
bool ParseTarget(const std::string& t, int32_t* out) {
  if (t == "NONE") {
    *out = -1;
    return true;
  }
  size_t digits;
  int32_t base;
  if (StartsWith(t, "FX_BUS")) {
    digits = 6;
    base = 64;
  } else if (StartsWith(t, "BUS")) {
    digits = 3;
    base = 0;
  } else {
    return false;
  }
  // One to three digits are required, which keeps the number at 999 or less. "BUS" and "BUS0001"
  // are both refused.
  if (digits == t.size() || t.size() - digits > 3) return false;
  int32_t m = 0;
  for (size_t i = digits; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    m = m * 10 + (t[i] - '0');
  }
  *out = base + m;
  // The output may already be written when this returns false: FX_BUS4 stores 68 and is refused,
  // so callers must check the result first.
  return *out <= 67;
}

// Holds a whole parse before anything reaches the record. Buses 0 to 63 and FX buses 64 to 67
// share one array, with the numbering ParseTarget produces. The defined flags mark where Copy ends
// each list.
struct Tables {
  struct Bus {
    bool defined = false;
    int16_t target = -1;
    float volume = 0, pan = 0;
    int32_t pitch = 0;
    int16_t effect = -1;
  } buses[68];
  struct Effect {
    bool defined = false;
    int32_t first = 0;
  } effects[32];
  struct Group {
    bool defined = false;
    int32_t max = 0, old = 0;
  } groups[64];
  // Has no defined flag: a mode without a key keeps six zero angles and is still copied.
  int32_t modes[10][6] = {};
  float globals[6] = {};
  struct Comp {
    bool defined = false;
    int32_t source = 0, target = 0;
    float values[4] = {};
  } comps[16];
  struct Mic {
    bool defined = false;
    float values[8] = {};
  } mics[8];
};

// Looks keys up by name, so their order in the text doesn't matter and unknown keys are ignored.
// Failures found here carry offset 0, since a key line doesn't keep its position.
bool Fill(const Keys& keys, Tables& t, Failure& f) {
  char name[16];
  for (int n = 0; n < 64; ++n) {
    const KeyLine* k = keys.Find("BUS", n, n);
    if (!k) continue;
    std::string target = Text(*k, 0);
    int32_t parent;
    // Any first value but NONE is refused, a missing one included, since that reads as empty text.
    if (n == 0 && target != "NONE") {
      f = {kTextBadBus0, "set-up text: bus 0 has a parent", 0};
      return false;
    }
    if (!ParseTarget(target, &parent)) {
      f = {kTextBadTarget, "set-up text: bad bus target \"" + target + "\"", 0};
      return false;
    }
    t.buses[n] = {true, int16_t(parent), Float(*k, 1), Float(*k, 2), Int(*k, 3), -1};
  }
  for (int n = 0; n < 4; ++n) {
    const KeyLine* k = keys.Find("FX_BUS", n, n);
    if (!k) continue;
    int32_t parent;
    std::string target = Text(*k, 0);
    if (!ParseTarget(target, &parent)) {
      f = {kTextBadTarget, "set-up text: bad FX bus target \"" + target + "\"", 0};
      return false;
    }
    std::string effect = Text(*k, 2);
    // "FX3" gives 2. A name without a number parses as 0 and gives -1, the value for no effect,
    // and the next line raises anything lower to -1.
    int16_t index = StartsWith(effect, "FX") ? int16_t(std::strtol(effect.c_str() + 2, nullptr, 10) - 1) : -1;
    if (index < -1) index = -1;
    t.buses[64 + n] = {true, int16_t(parent), Float(*k, 1), 0, 0, index};
  }
  for (int n = 1; n <= 32; ++n) {
    std::snprintf(name, sizeof name, "FX%d", n);
    if (const KeyLine* k = keys.Find(name)) {
      // Values holding "." or "f" are floats; only the first (an integer
      // preset number, or a float taken as one) reaches the record.
      std::string v = Text(*k, 0);
      bool isFloat = v.find_first_of(".f") != std::string::npos;
      t.effects[n - 1] = {true, isFloat ? FloatToPreset(std::strtof(v.c_str(), nullptr)) : Int(*k, 0)};
    }
  }
  for (int n = 0; n < 64; ++n) {
    std::snprintf(name, sizeof name, "GROUP%d", n);
    if (const KeyLine* k = keys.Find(name)) t.groups[n] = {true, Int(*k, 0), Text(*k, 1) == "OLD" ? 1 : 0};
  }
  for (int n = 0; n < 10; ++n) {
    const KeyLine* k = keys.Find("OUTPUT_MODE", n, n + 1);
    if (!k) continue;
    for (size_t s = 0; s < 6; ++s) t.modes[n][s] = Text(*k, s) == "none" ? 0 : Int(*k, s);
  }
  static const char* const kGlobalKeys[6] = {
      "HEADROOM",           "ZERO_LEVEL", "DOWNMIX_REAR_VOL_OFFSET", "PROG_VOL_TARGET_GAIN", "PROG_VOL_TARGET_POINT",
      "WII_CONTROLLER_GAIN"};
  // One default fewer than there are keys: the controller gain falls back to the headroom, which
  // is set in the first pass of the loop. HEADROOM = 3 alone makes both 3.
  const float defaults[5] = {6.0f, -90.0f, -3.0f, -45.0f, 0.1f};
  for (int g = 0; g < 6; ++g) {
    const KeyLine* k = keys.Find(kGlobalKeys[g]);
    t.globals[g] = k ? Float(*k, 0) : (g < 5 ? defaults[g] : t.globals[kHeadroom]);
  }
  for (int n = 0; n < 16; ++n) {
    const KeyLine* k = keys.Find("COMP", n, n + 1);
    if (!k) continue;
    Tables::Comp c{false, Int(*k, 0), Int(*k, 1), {Float(*k, 2), Float(*k, 3), Float(*k, 4), Float(*k, 5)}};
    // An amount of 0, or a missing one, leaves the compressor undefined, so Copy ends the list
    // there.
    c.defined = c.values[3] != 0.0f;
    t.comps[n] = c;
  }
  for (int n = 0; n < 8; ++n) {
    const KeyLine* k = keys.Find("MIC", n, n + 1);
    if (!k) continue;
    t.mics[n].defined = true;
    for (size_t v = 0; v < 8; ++v) t.mics[n].values[v] = Float(*k, v);
  }
  return true;
}

// Runs only after all checks have passed. Apart from the output modes, each list ends at its first
// undefined entry: with BUS0, BUS1 and BUS3 the count is 2 and BUS3 is dropped. Record entries
// past a count aren't cleared.
void Copy(const Tables& t, WoSoundMixerSetup& r) {
  for (int g = 0; g < 6; ++g) r.globals[g] = t.globals[g];
  int n = 0;
  for (; n < 64 && t.buses[n].defined; ++n) {
    const Tables::Bus& b = t.buses[n];
    r.buses[n] = SetupBus{b.target, b.volume, b.pan, b.pitch};
  }
  r.busCount = n;
  for (n = 0; n < 4 && t.buses[64 + n].defined; ++n) {
    const Tables::Bus& b = t.buses[64 + n];
    r.fxBuses[n] = SetupFxBus{b.target, b.volume, b.effect, {}};
  }
  r.fxBusCount = n;
  for (n = 0; n < 32 && t.effects[n].defined; ++n) r.effects[n] = SetupEffect{t.effects[n].first, {}};
  r.effectCount = n;
  for (n = 0; n < 64 && t.groups[n].defined; ++n) r.groups[n] = SetupGroup{t.groups[n].max, t.groups[n].old, {}};
  r.groupCount = n;
  for (n = 0; n < 10; ++n) {
    r.outputModes[n] = SetupOutputMode{};
    for (int s = 0; s < 6; ++s) r.outputModes[n].angles[s] = t.modes[n][s];
  }
  r.outputModeCount = 10;
  float zero = t.globals[kZeroLevel];
  for (n = 0; n < 16 && t.comps[n].defined; ++n) {
    const Tables::Comp& c = t.comps[n];
    // Keeps the threshold above the zero level: with a level of -90, both -95 and -90 become -89,
    // while -20 stays.
    float threshold = c.values[0] <= zero ? zero + 1.0f : c.values[0];
    r.compressors[n] = SetupCompressor{c.source, c.target, threshold, c.values[1], c.values[2], c.values[3], {}};
  }
  r.compressorCount = n;
  for (n = 0; n < 8 && t.mics[n].defined; ++n) {
    for (int v = 0; v < 7; ++v) r.micCurves[n].levels[v] = t.mics[n].values[v];
    r.micCurves[n].offsetDb = t.mics[n].values[7];
  }
  r.micCurveCount = n;
}

}  // namespace

uint32_t ParseMixerSetupText(std::string_view text, WoSoundMixerSetup& record, base::Error* why) {
  Failure f;
  // Captures the failure by reference, so it reports whatever ReadKeys or Fill stored last.
  auto fail = [&]() {
    if (why) *why = base::Error::At(f.what, f.offset);
    return f.code;
  };
  // "//version=" major digit, one character, minor (one or two digits).
  bool versionOk = false;
  // "//version=2.3" is exactly 13 characters, so the fixed indices 10 and 12 are within the text.
  if (StartsWith(text, "//version=") && text.size() >= 13) {
    int major = text[10] - '0';
    size_t i = 12, minor = 0, digits = 0;
    // Reading up to three digits lets a third one be noticed and refused: "2.3" and "2.03" pass,
    // "2.30" gives 30 and "2.003" has too many digits.
    while (i < text.size() && digits < 3 && text[i] >= '0' && text[i] <= '9') {
      minor = minor * 10 + size_t(text[i] - '0');
      ++i;
      ++digits;
    }
    versionOk = major == 2 && digits >= 1 && digits <= 2 && minor == 3;
  }
  if (!versionOk) {
    f = {kSetupBadVersion, "set-up text: version is not 2.3", 0};
    return fail();
  }
  std::vector<KeyLine> keys;
  if (!ReadKeys(text, keys, f)) return fail();
  auto tables = std::make_unique<Tables>();
  // Fill writes to the temporary tables, so a failure halfway through leaves the caller's record
  // untouched.
  if (!Fill(Keys(keys), *tables, f)) return fail();
  Copy(*tables, record);
  return 0;
}

}  // namespace sound::library
