// Writer of skit lists and skit packs.
#include "tools/skit_list_writer.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <map>

#include "base/bytes.h"
#include "tools/fps4_writer.h"

namespace tools {
namespace {

// A pool of zero-terminated strings in which equal texts share one copy. The offsets count from
// the start of `area`, so they stay valid wherever the area is placed in the file.
struct Strings {
  Bytes area;
  std::map<std::string, uint32_t> at;
  // Adding "ab", "c" and "ab" again returns 0, 3 and 0, since "ab" takes three bytes with its
  // terminator.
  uint32_t Add(const std::string& s) {
    auto it = at.find(s);
    if (it != at.end()) return it->second;
    const uint32_t offset = uint32_t(area.size());
    area.insert(area.end(), s.begin(), s.end());
    area.push_back(0);
    at[s] = offset;
    return offset;
  }
};

void Put16(Bytes& b, uint16_t v) {
  const size_t at = b.size();
  b.resize(at + 2);
  base::StoreU16LE(b.data() + at, v);
}
void Put32(Bytes& b, uint32_t v) {
  const size_t at = b.size();
  b.resize(at + 4);
  base::StoreU32LE(b.data() + at, v);
}
void Put64(Bytes& b, uint64_t v) {
  const size_t at = b.size();
  b.resize(at + 8);
  base::StoreU64LE(b.data() + at, v);
}

}  // namespace

// Builds each table in its own buffer, so that a row can refer to another table by row index
// before the final layout is known. The areas are joined at the end, and only then are their file
// offsets stored.
Bytes WriteSkitList(const SkitListDesc& desc) {
  Strings strings;
  Bytes records, sets, conditions, schedule, candidates;
  for (const SkitRecordDesc& r : desc.records) {
    // A set row is 12 bytes (8 for the first condition's index, 4 for the count), so the size
    // divided by 12 is the index of the next row. A skit without sets gets kSkitNone instead, as
    // that index would name a later skit's set.
    const uint64_t firstSet = r.sets.empty() ? kSkitNone : sets.size() / 12;
    for (const auto& set : r.sets) {
      // Condition rows are 16 bytes. If 48 bytes are already there, this set starts at condition
      // 3.
      Put64(sets, set.empty() ? kSkitNone : conditions.size() / 16);
      Put32(sets, uint32_t(set.size()));
      for (const SkitConditionDesc& c : set) {
        // For these kinds the third value is an offset into the string area instead of a number.
        // ParseSkitListDesc tests for the same four kinds, so the two lists must change together.
        const bool text = c.kind == 2 || c.kind == 3 || c.kind == 4 || c.kind == 51;
        Put16(conditions, uint16_t(c.kind));
        Put16(conditions, uint16_t(c.op));
        Put32(conditions, text ? strings.Add(c.text) : uint32_t(c.a));
        Put32(conditions, uint32_t(c.b));
        Put32(conditions, uint32_t(c.c));
      }
    }
    // The first 16 bytes of a record stay zero. With the fields below a record is 72 bytes long,
    // and adding or reordering a field moves all that follow it.
    records.insert(records.end(), 16, 0);
    Put16(records, r.order);
    Put16(records, r.subNumber);
    Put32(records, r.firstProgress);
    Put32(records, r.lastProgress);
    Put32(records, uint32_t(r.kind));
    Put32(records, r.partyMask);
    Put32(records, r.flags);
    Put64(records, firstSet);
    Put32(records, uint32_t(r.sets.size()));
    Put32(records, uint32_t(r.seenNumber));
    Put64(records, strings.Add(r.label));
    Put32(records, r.titleText);
    Put32(records, r.explanationText);
  }
  for (const SkitScheduleDesc& s : desc.schedule) {
    Put32(schedule, s.firstProgress);
    Put32(schedule, s.lastProgress);
    // Candidates are 8 bytes each, so this is the index of the schedule row's first one. It must
    // be taken before the loop below appends them.
    Put64(schedule, s.candidates.empty() ? kSkitNone : candidates.size() / 8);
    Put32(schedule, uint32_t(s.candidates.size()));
    for (uint64_t c : s.candidates) Put64(candidates, c);
  }
  if (desc.closeSchedule) {
    Put32(schedule, 9999999);
    Put32(schedule, 9999999);
    Put64(schedule, kSkitNone);
    Put32(schedule, 0);
  }
  Bytes out(56, 0);
  std::memcpy(out.data(), "CHATLIST\0\0\0\0", 12);
  base::StoreU32LE(out.data() + 12, uint32_t(desc.records.size()));
  size_t at = out.size();
  const Bytes* areas[6] = {&records, &sets, &conditions, &schedule, &candidates, &strings.area};
  static const size_t kHeaderAt[6] = {16, 24, 32, 40, 48, 52};
  for (int a = 0; a < 6; ++a) {
    base::StoreU32LE(out.data() + kHeaderAt[a], uint32_t(at));
    // The first five offsets are followed by a zero word. For a = 4 that word is at 52, the place
    // of the string area's offset, which the last pass then writes; the string area must therefore
    // stay last.
    if (a < 5) base::StoreU32LE(out.data() + kHeaderAt[a] + 4, 0);
    out.insert(out.end(), areas[a]->begin(), areas[a]->end());
    at = out.size();
  }
  return out;
}

namespace {

// The whole word has to be a number: "12x" is refused and `out` is left as it was. Base 0 takes a
// sign and the 0x prefix, and reads a leading 0 as octal, so "010" is 8.
bool ParseNumber(const std::string& word, int64_t* out) {
  // Needed because strtoll stops at once on an empty word, right at the terminator, which the test
  // below would take for success.
  if (word.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, 0);
  if (*end != '\0') return false;
  *out = v;
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

// Reads the text line by line and stops at the first bad line, returning an error instead of a
// partial description. Lines that are blank or hold only a comment are skipped but still counted.
base::Result<SkitListDesc> ParseSkitListDesc(const std::string& text) {
  SkitListDesc desc;
  std::istringstream lines(text);
  std::string line;
  for (size_t number = 1; std::getline(lines, line); ++number) {
    auto fail = [&](const std::string& what) {
      return base::Error::At("line " + std::to_string(number) + ": " + what, number);
    };
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "skit") {
      if (w.size() < 2) return fail("a skit needs a label");
      SkitRecordDesc r;
      r.label = w[1];
      for (size_t i = 2; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        int64_t v = 0;
        if (eq == std::string::npos || !ParseNumber(w[i].substr(eq + 1), &v)) return fail("bad field " + w[i]);
        const std::string key = w[i].substr(0, eq);
        if (key == "seen")
          r.seenNumber = int32_t(v);
        else if (key == "kind")
          r.kind = int32_t(v);
        else if (key == "order")
          r.order = uint16_t(v);
        else if (key == "sub")
          r.subNumber = uint16_t(v);
        else if (key == "first")
          r.firstProgress = uint32_t(v);
        else if (key == "last")
          r.lastProgress = uint32_t(v);
        else if (key == "party")
          r.partyMask = uint32_t(v);
        else if (key == "flags")
          r.flags = uint32_t(v);
        else if (key == "title")
          r.titleText = uint32_t(v);
        else if (key == "explanation")
          r.explanationText = uint32_t(v);
        else
          return fail("unknown field " + key);
      }
      desc.records.push_back(r);
    } else if (w[0] == "set") {
      // A set belongs to the skit read last, so the order of the lines matters.
      if (desc.records.empty()) return fail("a set before any skit");
      std::vector<SkitConditionDesc> set;
      // The conditions are cut from the raw line, not from `w`, because they are separated by
      // semicolons, which need no spaces around them. The first word is "set", so the first match
      // is the keyword itself.
      std::string rest = line.substr(line.find("set") + 3);
      std::istringstream parts(rest);
      for (std::string part; std::getline(parts, part, ';');) {
        std::vector<std::string> c = Words(part);
        // Lets a line end in a semicolon. A bare "set" adds a set with no conditions.
        if (c.empty()) continue;
        if (c.size() < 3 || c.size() > 5) return fail("a condition is KIND OP A [B [C]]");
        SkitConditionDesc cond;
        int64_t v[5] = {};
        for (size_t i = 0; i < c.size(); ++i) {
          // Relies on the kind, word 0, having been parsed in an earlier pass. For a text argument
          // v[2] stays 0, so `a` is 0 and the writer uses `text`.
          const bool textArg = i == 2 && (v[0] == 2 || v[0] == 3 || v[0] == 4 || v[0] == 51);
          if (textArg) {
            cond.text = c[i];
          } else if (!ParseNumber(c[i], &v[i])) {
            return fail("bad number " + c[i]);
          }
        }
        cond.kind = int16_t(v[0]);
        cond.op = int16_t(v[1]);
        cond.a = int32_t(v[2]);
        cond.b = int32_t(v[3]);
        cond.c = int32_t(v[4]);
        set.push_back(cond);
      }
      desc.records.back().sets.push_back(set);
    } else if (w[0] == "schedule") {
      int64_t first = 0, last = 0;
      // The colon must be a word of its own: "0 99 : 1" is read, "0 99: 1" is refused. No index
      // after it is needed.
      if (w.size() < 4 || w[3] != ":" || !ParseNumber(w[1], &first) || !ParseNumber(w[2], &last))
        return fail("a schedule is FIRST LAST : INDEX ...");
      SkitScheduleDesc s{uint32_t(first), uint32_t(last), {}};
      for (size_t i = 4; i < w.size(); ++i) {
        int64_t index = 0;
        if (w[i] == "none")
          index = int64_t(kSkitNone);
        else if (!ParseNumber(w[i], &index))
          return fail("bad index " + w[i]);
        s.candidates.push_back(uint64_t(index));
      }
      desc.schedule.push_back(s);
    } else {
      return fail("unknown statement " + w[0]);
    }
  }
  return desc;
}

// A line takes 8 + 11 * 8 + 4 = 100 bytes, so two lines put the string area at 24 + 200 = 224.
// Name and text offsets count from that area, not from the file's start.
Bytes WriteSkitSubtitles(const std::vector<SkitLineDesc>& lines) {
  Strings strings;
  Bytes table;
  for (const SkitLineDesc& l : lines) {
    Put64(table, strings.Add(l.name));
    for (const std::string& t : l.texts) Put64(table, strings.Add(t));
    Put32(table, uint32_t(l.speaker));
  }
  Bytes out(24, 0);
  std::memcpy(out.data(), "CHATSUB\0\0\0\0\0", 12);
  base::StoreU32LE(out.data() + 12, uint32_t(lines.size()));
  base::StoreU32LE(out.data() + 16, 24);
  base::StoreU32LE(out.data() + 20, uint32_t(24 + table.size()));
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), strings.area.begin(), strings.area.end());
  return out;
}

Bytes WriteSkitPack(const Bytes& subtitles, const Bytes& soundBank) {
  std::vector<Fps4Entry> entries;
  // The placeholders keep indexes 0 to 2 filled, so that the subtitles become entry 3.
  for (int i = 0; i < 3; ++i) {
    Fps4Entry e;
    e.name = "UNUSED" + std::to_string(i);
    e.data = Bytes(4, 0);
    entries.push_back(std::move(e));
  }
  Fps4Entry sub;
  sub.name = "SUBTITLE";
  sub.data = subtitles;
  entries.push_back(std::move(sub));
  // The bank comes last, so leaving it out does not shift the index of another entry.
  if (!soundBank.empty()) {
    Fps4Entry bank;
    bank.name = "SOUND";
    bank.data = soundBank;
    entries.push_back(std::move(bank));
  }
  return WriteFps4(std::move(entries), Fps4Options{}).pack;
}

}  // namespace tools
