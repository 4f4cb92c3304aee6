// Writer of the skit list "chat/chat.dat" (all six tables and the string
// area) and of skit packs ("chat/" + label + "J.dat": entry 3 the
// subtitles, entry 4 an optional event sound bank), from a description.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
