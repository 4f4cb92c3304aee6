/*
 * Parses two binary tables, motion definitions and motion scripts, from outside bytes into linked
 * records and answers name lookups on them. A load copies the image, measures how far the records
 * of one table reach into the next, bounds-checks that range, and only then resizes vectors and
 * stores pointers between them. The result is bound to a global; whatever was bound before moves
 * to a retired list, so pointers handed out earlier stay valid until ClearMotionDefinesAndScripts.
 * Lookups read the bound table, so they find nothing before a successful load or after a failed
 * one.
 */
#include "gfx/model/motion_defines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/packed.h"

namespace {

using base::ByteView;
using base::Error;
using base::LoadF32LE;
using base::LoadU16LE;
using base::LoadU32LE;
using base::LoadU64LE;

constexpr const char* kDefinesFile = "common/motiondefines.dat";
constexpr const char* kScriptsFile = "common/motionscripts.dat";

// Owns everything a loaded definitions image hands out. Sets point into defines, defines point
// into steps, and names point into bytes, so none of these vectors may be resized once the links
// are made. Steps refer to params by index instead.
struct DefinesTable {
  std::vector<uint8_t> bytes;
  std::vector<MotionDefineSet> sets;
  std::vector<MotionDefine> defines;
  std::vector<MotionStep> steps;
  std::vector<MotionParams> params;
  // Pool offsets from the start of bytes, kept because clip names are formatted on demand rather
  // than at load.
  uint32_t argumentPool = 0, formatPool = 0;
};

struct ScriptsTable {
  std::vector<uint8_t> bytes;
  // The transparent comparator lets find take a string_view without building a std::string.
  std::map<std::string, std::unique_ptr<MotionScriptData>, std::less<>> scripts;
};

// Null means that nothing is bound; the lookups test for this first.
std::unique_ptr<DefinesTable> gDefines;
std::unique_ptr<ScriptsTable> gScripts;
// Tables replaced by a reload stay until the next clear: controllers and
// script slots may still point into them.
std::vector<std::unique_ptr<DefinesTable>> gRetiredDefines;
std::vector<std::unique_ptr<ScriptsTable>> gRetiredScripts;
char gClipBuffer[256];

// A zero-terminated text at pool + offset, inside the view.
bool PoolString(ByteView v, uint64_t pool, uint64_t offset, const char** out) {
  // The comparison subtracts instead of adding pool and offset, so a huge 64-bit offset from a
  // script cannot wrap around and pass. With 100 bytes and offset 40, a pool of 60 passes here and
  // 61 fails.
  if (offset > v.size() || pool > v.size() - offset) return false;
  return v.CString(size_t(pool + offset), out);
}

// Checks a table of `count` records of `size` bytes at `offset`.
bool TableFits(ByteView v, uint64_t offset, uint64_t count, uint64_t size) {
  // Dividing the remaining bytes avoids overflow in count * size. With 100 bytes, offset 20 and
  // records of 8, up to 10 records fit. The size must not be zero.
  return offset <= v.size() && count <= (v.size() - offset) / size;
}

base::Result<std::unique_ptr<DefinesTable>> ParseDefines(const void* data, size_t size) {
  auto t = std::make_unique<DefinesTable>();
  // The copy comes first because the parsed names point into it; the caller may release data as
  // soon as the load returns.
  t->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  ByteView v(t->bytes.data(), t->bytes.size());
  // The last header field read is the four bytes at 68, hence 72.
  if (!v.Has(0, 72)) return Error::At("motion definitions: header cut short", 0, kDefinesFile);
  const uint8_t* b = t->bytes.data();
  const uint32_t setTable = LoadU32LE(b + 12), setNames = LoadU32LE(b + 20), defNames = LoadU32LE(b + 28);
  const int32_t setCount = int32_t(LoadU32LE(b + 16));
  t->argumentPool = LoadU32LE(b + 36);
  t->formatPool = LoadU32LE(b + 44);
  const uint32_t defTable = LoadU32LE(b + 52), stepTable = LoadU32LE(b + 60), paramTable = LoadU32LE(b + 68);
  // The count is read as signed, so a value with the top bit set is refused here rather than
  // treated as a huge count.
  if (setCount < 0 || !TableFits(v, setTable, uint32_t(setCount), 8))
    return Error::At("motion definitions: set table outside the file", 12, kDefinesFile);
  // The definitions and steps the sets reach.
  uint64_t defineCount = 0;
  for (int32_t i = 0; i < setCount; ++i) {
    const uint8_t* r = b + setTable + size_t(i) * 8;
    // A set record holds its first definition index, then its count. The table must reach the
    // largest first + count: sets (0, 3) and (2, 4) need 6 definitions. Sets may overlap, so the
    // counts are not summed.
    defineCount = std::max<uint64_t>(defineCount, uint64_t(LoadU16LE(r)) + LoadU16LE(r + 2));
  }
  if (!TableFits(v, defTable, defineCount, 8))
    return Error::At("motion definitions: definition table outside the file", 52, kDefinesFile);
  uint64_t stepCount = 0;
  for (uint64_t i = 0; i < defineCount; ++i) {
    const uint8_t* r = b + defTable + i * 8;
    // The same reach calculation for steps, but here the count is a single byte, so a definition
    // has at most 255 steps.
    stepCount = std::max<uint64_t>(stepCount, uint64_t(LoadU16LE(r + 2)) + r[4]);
  }
  if (!TableFits(v, stepTable, stepCount, 8))
    return Error::At("motion definitions: step table outside the file", 60, kDefinesFile);
  t->steps.resize(size_t(stepCount));
  uint64_t paramCount = 0;
  for (uint64_t i = 0; i < stepCount; ++i) {
    const uint8_t* r = b + stepTable + i * 8;
    MotionStep& s = t->steps[size_t(i)];
    s = {LoadU16LE(r), LoadU16LE(r + 2), LoadU16LE(r + 4), LoadU16LE(r + 6)};
    const char* text;
    // Both offsets are checked even when clipFormat is 0, so a step without a clip still needs
    // readable offsets. The text itself is not kept.
    if (!PoolString(v, t->argumentPool, s.clipArgument, &text) || !PoolString(v, t->formatPool, s.clipFormat, &text))
      return Error::At("motion definitions: clip text outside its pool", stepTable + i * 8, kDefinesFile);
    // A step holds one index, so the reach is index + 1: indices 0, 4 and 2 need five records.
    paramCount = std::max<uint64_t>(paramCount, uint64_t(s.params) + 1);
  }
  // Without steps nothing refers to a parameter record, so the table offset is not checked in that
  // case.
  if (stepCount > 0 && !TableFits(v, paramTable, paramCount, 48))
    return Error::At("motion definitions: parameter table outside the file", 68, kDefinesFile);
  t->params.resize(size_t(stepCount > 0 ? paramCount : 0));
  for (size_t i = 0; i < t->params.size(); ++i) {
    const uint8_t* r = b + paramTable + i * 48;
    for (int k = 0; k < 8; ++k) {
      // A 48-byte record is eight 16-bit codes followed by eight floats, so value k starts at 16 +
      // k * 4; code 3 is at byte 6 and its value at byte 28.
      t->params[i].code[k] = int16_t(LoadU16LE(r + k * 2));
      t->params[i].value[k] = LoadF32LE(r + 16 + k * 4);
    }
  }
  t->defines.resize(size_t(defineCount));
  for (uint64_t i = 0; i < defineCount; ++i) {
    const uint8_t* r = b + defTable + i * 8;
    MotionDefine& d = t->defines[size_t(i)];
    if (!PoolString(v, defNames, LoadU16LE(r), &d.name))
      return Error::At("motion definitions: definition name outside its pool", defTable + i * 8, kDefinesFile);
    d.stepCount = r[4];
    // The steps vector already has its final size, and the reach calculation guarantees that first
    // + count lies inside it. An empty definition gets null, since its first index may equal the
    // vector's size.
    d.steps = d.stepCount ? &t->steps[LoadU16LE(r + 2)] : nullptr;
  }
  t->sets.resize(size_t(setCount));
  for (int32_t i = 0; i < setCount; ++i) {
    const uint8_t* r = b + setTable + size_t(i) * 8;
    MotionDefineSet& s = t->sets[size_t(i)];
    if (!PoolString(v, setNames, LoadU16LE(r + 4), &s.name))
      return Error::At("motion definitions: set name outside its pool", setTable + size_t(i) * 8, kDefinesFile);
    s.count = LoadU16LE(r + 2);
    // Null for an empty set, for the same reason as an empty definition's steps.
    s.defines = s.count ? &t->defines[LoadU16LE(r)] : nullptr;
  }
  return t;
}

template <typename T, typename Name>
const T* BinarySearch(const T* items, size_t count, const char* name, Name nameOf) {
  // Searches the half-open range [lo, hi), so a count of 0 returns null without touching items,
  // which may then be null. The items must be in ascending strcmp order; among equal names,
  // whichever one is probed first is returned.
  size_t lo = 0, hi = count;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const int c = std::strcmp(nameOf(items[mid]), name);  // strcmp compares as unsigned char
    if (c == 0) return &items[mid];
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return nullptr;
}

}  // namespace

// Declared outside the unnamed namespace because the header forward-declares it and MotionScript
// points to it. Entries point into rules, and the names point into the archive bytes of the owning
// ScriptsTable.
struct MotionScriptData {
  std::vector<MotionScriptEntry> entries;
  std::vector<MotionScriptRule> rules;
  const char* poolStart = "";  // the text at pool offset 0
};

namespace {

// All offsets in a script are relative to its own start, and the view ends with the script, so its
// tables and texts cannot reach into a neighbour. The base argument is used only to give error
// positions within the whole archive.
base::Result<std::unique_ptr<MotionScriptData>> ParseScript(ByteView v, size_t base) {
  auto s = std::make_unique<MotionScriptData>();
  if (!v.Has(0, 28)) return Error::At("motion script: header cut short", base, kScriptsFile);
  const uint8_t* b = v.data();
  const uint32_t entryTable = LoadU32LE(b + 12), ruleTable = LoadU32LE(b + 20), pool = LoadU32LE(b + 24);
  const int32_t entryCount = int32_t(LoadU32LE(b + 16));
  if (entryCount < 0 || !TableFits(v, entryTable, uint32_t(entryCount), 12))
    return Error::At("motion script: entry table outside the script", base + 12, kScriptsFile);
  // A script with no entries is accepted even if its pool cannot be read, because no name will be
  // looked up in it.
  if (!PoolString(v, pool, 0, &s->poolStart) && entryCount > 0)
    return Error::At("motion script: string pool outside the script", base + 24, kScriptsFile);
  uint64_t ruleCount = 0;
  for (int32_t i = 0; i < entryCount; ++i) {
    const uint8_t* r = b + entryTable + size_t(i) * 12;
    // Here the first rule index is at byte 8 and the count at byte 10, after the 64-bit name
    // offset.
    ruleCount = std::max<uint64_t>(ruleCount, uint64_t(LoadU16LE(r + 8)) + LoadU16LE(r + 10));
  }
  if (!TableFits(v, ruleTable, ruleCount, 62))
    return Error::At("motion script: rule table outside the script", base + 20, kScriptsFile);
  s->rules.resize(size_t(ruleCount));
  for (uint64_t i = 0; i < ruleCount; ++i) {
    const uint8_t* r = b + ruleTable + i * 62;
    MotionScriptRule& rule = s->rules[size_t(i)];
    rule.condition = LoadU16LE(r);
    // Rule records are 62 bytes and their fields are not aligned, so they are read through the
    // byte loaders and never by casting to a struct.
    rule.parameter = LoadF32LE(r + 2);
    const uint64_t name = LoadU64LE(r + 6);
    // Offset 0 leaves the name null, which has a meaning of its own, so the text at the pool's
    // start cannot be named explicitly by a rule or an entry.
    if (name != 0 && !PoolString(v, pool, name, &rule.motion))
      return Error::At("motion script: motion name outside the pool", base + ruleTable + i * 62 + 6, kScriptsFile);
    rule.blendFlag = LoadU16LE(r + 14);
    rule.blendTime = LoadF32LE(r + 30);
  }
  s->entries.resize(size_t(entryCount));
  for (int32_t i = 0; i < entryCount; ++i) {
    const uint8_t* r = b + entryTable + size_t(i) * 12;
    MotionScriptEntry& e = s->entries[size_t(i)];
    const uint64_t name = LoadU64LE(r);
    if (name != 0 && !PoolString(v, pool, name, &e.name))
      return Error::At("motion script: entry name outside the pool", base + entryTable + size_t(i) * 12, kScriptsFile);
    e.ruleCount = LoadU16LE(r + 10);
    e.rules = e.ruleCount ? &s->rules[LoadU16LE(r + 8)] : nullptr;
  }
  return s;
}

base::Result<std::unique_ptr<ScriptsTable>> ParseScripts(const void* data, size_t size) {
  auto t = std::make_unique<ScriptsTable>();
  t->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  FPS4Reader reader;
  reader.Open(t->bytes.data(), t->bytes.size(), true);
  if (!reader.valid) return Error::At("motion scripts: not an FPS4 archive", 0, kScriptsFile);
  const uint8_t* start = t->bytes.data();
  // The last archive entry is not read as a script, and an entry of size zero ends the walk early.
  // Writing i + 1 < count, not i < count - 1, keeps an empty archive from wrapping around.
  for (uint32_t i = 0; i + 1 < reader.GetEntryCount() && reader.GetEntrySize(i) != 0; ++i) {
    const void* entry = reader.GetEntryData(i);
    const char* path = reader.GetEntryPath(i);
    if (!entry || !path) return Error::At("motion scripts: entry outside the archive", 0, kScriptsFile);
    const size_t base = size_t(static_cast<const uint8_t*>(entry) - start);
    auto script = ParseScript(ByteView(entry, reader.GetEntrySize(i)), base);
    // One damaged script refuses the whole archive; the scripts parsed so far are dropped with the
    // table.
    if (!script) return script.error();
    // If a path occurs twice, emplace keeps the first script.
    t->scripts.emplace(path, std::move(script.value()));
  }
  return t;
}

// The whole file, unpacked when it is a "KWZC" block. False when it is
// missing or does not unpack (said through DebugPrintf).
bool LoadWhole(const char* name, std::vector<uint8_t>* out) {
  uint32_t size = 0;
  void* data = LoadFile(name, &size, false, false);
  if (!data) return false;
  bool ok = true;
  if (IsKwzcHeader(data, size)) {
    auto unpacked = CheckUnpackedSize(data, size);
    if (unpacked) {
      // The output must have its full unpacked size before Decompress writes into it.
      out->resize(size_t(unpacked.value()));
      ok = Decompress(out->data(), out->size(), data, size) == engine::kPackedOk;
    }
    if (!unpacked || !ok) {
      DebugPrintf("%s: does not unpack\n", name);
      ok = false;
    }
  } else {
    out->assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  // Reached on success and on a failed unpack alike, so the loaded block is released exactly once.
  MemFree(data);
  return ok;
}

}  // namespace

base::Status LoadMotionDefinesFromMemory(const void* data, size_t size) {
  // Retiring happens before parsing, so a refused image leaves nothing bound instead of leaving
  // the old table in use.
  if (gDefines) gRetiredDefines.push_back(std::move(gDefines));
  auto parsed = ParseDefines(data, size);
  if (!parsed) return parsed.error();
  gDefines = std::move(parsed.value());
  return {};
}

void LoadMotionDefines() {
  std::vector<uint8_t> bytes;
  if (!LoadWhole(kDefinesFile, &bytes)) {
    // A file that cannot be loaded also unbinds the current table, matching what a damaged one
    // does.
    if (gDefines) gRetiredDefines.push_back(std::move(gDefines));
    return;
  }
  base::Status s = LoadMotionDefinesFromMemory(bytes.data(), bytes.size());
  if (!s) DebugPrintf("%s (no motion definitions)\n", s.error().ToString().c_str());
}

void ReloadMotionDefines() { LoadMotionDefines(); }

int GetMotionDefineSetCount() { return gDefines ? int(gDefines->sets.size()) : 0; }
int GetMotionDefineCount() { return gDefines ? int(gDefines->defines.size()) : 0; }

const MotionDefineSet* FindMotionDefineSet(const char* name) {
  if (!gDefines || !name) return nullptr;
  return BinarySearch(gDefines->sets.data(), gDefines->sets.size(), name,
                      [](const MotionDefineSet& s) { return s.name; });
}

const MotionDefine* FindMotionDefineInSet(const MotionDefineSet* set, const char* name) {
  if (!set || !name) return nullptr;
  return BinarySearch(set->defines, set->count, name, [](const MotionDefine& d) { return d.name; });
}

bool FindMotionStepParam(const MotionStep* step, int code, float* out) {
  // The index is checked against the table bound now.
  if (!step || !gDefines || step->params >= gDefines->params.size()) return false;
  const MotionParams& p = gDefines->params[step->params];
  for (int k = 0; k < 8; ++k)
    if (p.code[k] == code) {
      // The first matching slot wins when a code is repeated. A null out turns the call into a
      // test for presence.
      if (out) *out = p.value[k];
      return true;
    }
  return false;
}

// Writes up to 127 characters and a terminator, so out needs 128 bytes. Format "%s_%s" with
// argument "run" gives "run_run"; a fourth "%s" fails. On failure out may hold a partial,
// unterminated text and must not be used.
bool FormatMotionClipName(char* out, const char* format, const char* argument) {
  size_t n = 0;
  int arguments = 0;
  const size_t argLength = std::strlen(argument);
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      if (n >= kMotionClipNameMax) return false;
      out[n++] = *p;
      continue;
    }
    // A lone '%' at the end of the format moves p onto the terminator, which matches neither case
    // below and returns false before the loop could step past the end.
    ++p;
    if (*p == '%') {
      if (n >= kMotionClipNameMax) return false;
      out[n++] = '%';
    } else if (*p == 's' && ++arguments <= 3) {
      // n never exceeds 127 here, so the subtraction cannot wrap. With n at 120, an argument of 7
      // characters fits and one of 8 is refused.
      if (argLength > size_t(kMotionClipNameMax) - n) return false;
      std::memcpy(out + n, argument, argLength);
      n += argLength;
    } else {
      return false;
    }
  }
  out[n] = 0;
  return true;
}

const char* FormatMotionStepClip(const MotionStep* step) {
  if (!step || step->clipFormat == 0 || !gDefines) return nullptr;
  ByteView v(gDefines->bytes.data(), gDefines->bytes.size());
  const char *format, *argument;
  // The load checked these offsets too, but this call is what yields the text pointers, and it
  // checks them against the table bound now.
  if (!PoolString(v, gDefines->formatPool, step->clipFormat, &format) ||
      !PoolString(v, gDefines->argumentPool, step->clipArgument, &argument))
    return nullptr;
  // The result is the shared buffer, which the next call overwrites; copy the name to keep it.
  return FormatMotionClipName(gClipBuffer, format, argument) ? gClipBuffer : nullptr;
}

// ---- motion scripts -----------------------------------------------------------

base::Status LoadMotionScriptsFromMemory(const void* data, size_t size) {
  // Same order as for the definitions: retire first, so a refused archive leaves no scripts bound.
  if (gScripts) gRetiredScripts.push_back(std::move(gScripts));
  auto parsed = ParseScripts(data, size);
  if (!parsed) return parsed.error();
  gScripts = std::move(parsed.value());
  return {};
}

void LoadMotionScripts() {
  std::vector<uint8_t> bytes;
  if (!LoadWhole(kScriptsFile, &bytes)) {
    if (gScripts) gRetiredScripts.push_back(std::move(gScripts));
    return;
  }
  base::Status s = LoadMotionScriptsFromMemory(bytes.data(), bytes.size());
  if (!s) DebugPrintf("%s (no motion scripts)\n", s.error().ToString().c_str());
}

int GetMotionScriptCount() { return gScripts ? int(gScripts->scripts.size()) : 0; }

// The script is emptied before name is read, so name must not point into out->name. On false the
// script stays empty.
bool LoadMotionScript(MotionScript* out, const char* name) {
  *out = MotionScript();
  if (!name || !gScripts) return false;
  auto it = gScripts->scripts.find(std::string_view(name));
  if (it == gScripts->scripts.end()) return false;
  // Borrowed from the bound table. It outlives a reload through the retired list, but not
  // ClearMotionDefinesAndScripts.
  out->data = it->second.get();
  // A name over 63 characters is cut in the stored copy only; the lookup above used all of it.
  std::snprintf(out->name, sizeof out->name, "%s", name);
  return true;
}

const MotionScriptRule* MotionScript::FirstPassingRule(CharaHandle chara, const MotionScriptRule* rules,
                                                       uint16_t count) {
  // Rule order is priority: later rules are not evaluated once one passes.
  for (uint16_t i = 0; i < count; ++i)
    if (EvaluateMotionCondition(rules[i].condition, chara, rules[i].parameter)) return &rules[i];
  return nullptr;
}

const MotionScriptRule* FindMotionScriptEntry(const MotionScript* script, const char* entry, const char* motion,
                                              int condition) {
  if (!script || !script->data || !motion) return nullptr;
  const MotionScriptData* d = script->data;
  auto search = [&](const MotionScriptEntry& e) -> const MotionScriptRule* {
    for (uint16_t i = 0; i < e.ruleCount; ++i) {
      const MotionScriptRule& r = e.rules[i];
      // A rule without a motion stands for its entry's name, and in a nameless entry for the text
      // at pool offset 0, so strcmp always gets a text.
      const char* name = r.motion ? r.motion : (e.name ? e.name : d->poolStart);
      // The condition is compared in 16 bits, as stored, so -1 matches a stored 65535.
      if (r.condition == uint16_t(condition) && std::strcmp(name, motion) == 0) return &r;
    }
    return nullptr;
  };
  if (entry)
    for (const MotionScriptEntry& e : d->entries)
      if (e.name && std::strcmp(e.name, entry) == 0) {
        if (const MotionScriptRule* r = search(e)) return r;
        // Only the first entry with this name is searched. If none of its rules match, control
        // falls through to the default entry.
        break;
      }
  // Only entry 0 can serve as the default, and only when it is nameless. A null entry argument
  // comes straight here.
  if (!d->entries.empty() && !d->entries[0].name && d->entries[0].ruleCount) return search(d->entries[0]);
  return nullptr;
}

// Frees the bound and retired tables together, so every set, definition, step, rule and bound
// MotionScript obtained earlier dangles afterwards; drop those first.
void ClearMotionDefinesAndScripts() {
  gDefines.reset();
  gScripts.reset();
  gRetiredDefines.clear();
  gRetiredScripts.clear();
}

// Evaluate and the conditions, which read the character, are in
// motion_conditions.cpp.
const MotionScriptEntry* MotionScriptEntries(const MotionScript* script, size_t* count) {
  // count is written on both paths and must not be null.
  if (!script || !script->data) {
    *count = 0;
    return nullptr;
  }
  *count = script->data->entries.size();
  return script->data->entries.data();
}
const char* MotionScriptPoolStart(const MotionScript* script) {
  return script && script->data ? script->data->poolStart : "";
}
