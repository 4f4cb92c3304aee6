// Writer of the skit list "chat/chat.dat" (all six tables and the string
// area) and of skit packs ("chat/" + label + "J.dat": entry 3 the
// subtitles, entry 4 an optional event sound bank), from a description.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

inline constexpr uint64_t kSkitNone = 0xFFFFFFFFull;

struct SkitConditionDesc {
  int16_t kind = 0;
  int16_t op = 0;
  int32_t a = 0, b = 0, c = 0;
  // For the text kinds (2, 3, 4, 51): the text whose offset becomes A.
  std::string text;
};

struct SkitRecordDesc {
  std::string label;
  uint16_t order = 0, subNumber = 0;
  uint32_t firstProgress = 0, lastProgress = 9999998;
  int32_t kind = 0;
  uint32_t partyMask = 0;
  uint32_t flags = 0;
  int32_t seenNumber = 0;
  uint32_t titleText = 0, explanationText = 0;
  // Alternatives of conjunctions; each inner list is one condition set.
  std::vector<std::vector<SkitConditionDesc>> sets;
};

struct SkitScheduleDesc {
  uint32_t firstProgress = 0, lastProgress = 0;
  std::vector<uint64_t> candidates;  // record indexes (kSkitNone allowed)
};

struct SkitListDesc {
  std::vector<SkitRecordDesc> records;
  std::vector<SkitScheduleDesc> schedule;
  // Closes the schedule with a record whose first value is 9999999.
  bool closeSchedule = true;
};

Bytes WriteSkitList(const SkitListDesc& desc);

// The description as text, one statement a line ("#" starts a comment):
//   skit LABEL [seen=N] [kind=N] [order=N] [sub=N] [first=N] [last=N]
//        [party=N] [flags=N] [title=N] [explanation=N]
//   set KIND OP A [B [C]] ; KIND OP A ...   (a condition set of the last
//        skit; for the text kinds 2, 3, 4 and 51, A is the text)
//   schedule FIRST LAST : INDEX INDEX ...  (record indexes; "none" too)
// Numbers are decimal or 0x hexadecimal. The error names the line.
base::Result<SkitListDesc> ParseSkitListDesc(const std::string& text);

struct SkitLineDesc {
  std::string name;
  std::array<std::string, 11> texts;
  int32_t speaker = 0;
};
Bytes WriteSkitSubtitles(const std::vector<SkitLineDesc>& lines);
// The pack: entries 0-2 small placeholders, 3 the subtitles, 4 the bank
// (left out when empty).
Bytes WriteSkitPack(const Bytes& subtitles, const Bytes& soundBank);

}  // namespace tools
