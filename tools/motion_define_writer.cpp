/*
 * Turns motion sets and motion scripts into byte images by growing flat tables and string pools
 * side by side, then joining them behind a header of offsets. Tables refer to each other by
 * running row numbers, so rows have to be appended in the same nested order in which they are
 * counted. Strings are replaced by what the pool returns for them, and a pool is copied out only
 * after its last string has been added. Scripts are built one by one and then wrapped together in
 * an FPS4 pack.
 */
#include "tools/motion_define_writer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/bytes.h"
#include "tools/fps4_writer.h"

namespace tools {

namespace {

void Put16(Bytes* b, size_t at, uint16_t v) { base::StoreU16LE(b->data() + at, v); }
void Put32(Bytes* b, size_t at, uint32_t v) { base::StoreU32LE(b->data() + at, v); }
void PutF(Bytes* b, size_t at, float v) { base::StoreF32LE(b->data() + at, v); }
void Append(Bytes* b, const Bytes& more) { b->insert(b->end(), more.begin(), more.end()); }

}  // namespace

Bytes WriteMotionDefines(std::vector<MotionSetDesc> sets) {
  // The list is a by-value copy, so sorting leaves the caller's order alone. Sets with equal names
  // end up in no particular order.
  std::sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  StringPool setNames, defNames, arguments, formats;
  Bytes setTable, defTable, stepTable, paramTable;
  size_t defines = 0, steps = 0, params = 0;
  for (MotionSetDesc& set : sets) {
    std::sort(set.defines.begin(), set.defines.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    Bytes r(8, 0);
    Put16(&r, 0, uint16_t(defines));
    Put16(&r, 2, uint16_t(set.defines.size()));
    Put16(&r, 4, uint16_t(setNames.Add(set.name)));
    Append(&setTable, r);
    for (const MotionDefineDesc& d : set.defines) {
      Bytes dr(8, 0);
      Put16(&dr, 0, uint16_t(defNames.Add(d.name)));
      Put16(&dr, 2, uint16_t(steps));
      dr[4] = uint8_t(d.steps.size());
      Append(&defTable, dr);
      ++defines;
      for (const MotionStepDesc& s : d.steps) {
        Bytes sr(8, 0);
        Put16(&sr, 0, uint16_t(arguments.Add(s.argument)));
        Put16(&sr, 2, uint16_t(formats.Add(s.format)));
        // Each step gets one parameter row, even without parameters, so this index equals the
        // step's own number.
        Put16(&sr, 4, uint16_t(params));
        Append(&stepTable, sr);
        ++steps;
        Bytes pr(48, 0);
        // Eight codes come first and eight floats follow from byte 16: the third pair has its code
        // at 4 and its value at 24. Pairs after the eighth are dropped, and unused slots stay 0.
        for (size_t k = 0; k < s.params.size() && k < 8; ++k) {
          Put16(&pr, k * 2, uint16_t(s.params[k].first));
          PutF(&pr, 16 + k * 4, s.params[k].second);
        }
        Append(&paramTable, pr);
        ++params;
      }
    }
  }
  Bytes out(72, 0);
  // Stores the current end of the image as the part's offset before appending it, so the set table
  // lands at 72.
  auto place = [&](size_t word, const Bytes& part) {
    Put32(&out, word, uint32_t(out.size()));
    Append(&out, part);
    while (out.size() % 4) out.push_back(0);
  };
  place(12, setTable);
  Put32(&out, 16, uint32_t(sets.size()));
  place(20, setNames.bytes);
  place(28, defNames.bytes);
  place(36, arguments.bytes);
  place(44, formats.bytes);
  place(52, defTable);
  place(60, stepTable);
  place(68, paramTable);
  return out;
}

Bytes WriteMotionScript(const MotionScriptDesc& script) {
  StringPool pool;
  Bytes entries, rules;
  size_t ruleCount = 0;
  for (const MotionScriptEntryDesc& e : script.entries) {
    Bytes er(12, 0);
    base::StoreU64LE(er.data(), pool.Add(e.name));
    Put16(&er, 8, uint16_t(ruleCount));
    Put16(&er, 10, uint16_t(e.rules.size()));
    Append(&entries, er);
    for (const MotionRuleDesc& r : e.rules) {
      Bytes rr(62, 0);
      Put16(&rr, 0, r.condition);
      PutF(&rr, 2, r.parameter);
      base::StoreU64LE(rr.data() + 6, pool.Add(r.motion));
      Put16(&rr, 14, r.blendFlag);
      PutF(&rr, 30, r.blendTime);
      Append(&rules, rr);
      ++ruleCount;
    }
  }
  // Nothing is padded here: two entries and one rule put the entries at 28, the rules at 52 and
  // the pool at 114.
  Bytes out(28, 0);
  Put32(&out, 12, 28);
  Put32(&out, 16, uint32_t(script.entries.size()));
  Append(&out, entries);
  Put32(&out, 20, uint32_t(out.size()));
  Append(&out, rules);
  Put32(&out, 24, uint32_t(out.size()));
  Append(&out, pool.bytes);
  return out;
}

Bytes WriteMotionScripts(const std::vector<MotionScriptDesc>& scripts) {
  std::vector<Fps4Entry> entries;
  for (size_t i = 0; i < scripts.size(); ++i) {
    Fps4Entry e;
    e.name = "S" + std::to_string(i);
    e.data = WriteMotionScript(scripts[i]);
    e.path = scripts[i].name;
    entries.push_back(std::move(e));
  }
  Fps4Options o;
  o.fieldMask = 0x004F;
  return WriteFps4(std::move(entries), o).pack;
}

}  // namespace tools
