#include "sound/game/voice_tables.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "voice_tables_data.inc"

namespace sound::game {
namespace {

struct SpeakerRow {
  int32_t speaker;
  int32_t cell;
};
constexpr SpeakerRow kSpeakerIcons[] = {{1, 0}, {2, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 2}, {9, 8}};

struct VoiceTables {
  std::unordered_map<std::string_view, uint32_t> postBattle;
  std::mutex skitLock;
  std::unordered_map<std::string, int32_t> skit;

  VoiceTables() {
    auto post = ReadVoiceTableRows(base::ByteView(kPostBattleVoicesData, sizeof kPostBattleVoicesData),
                                   kPostBattleVoiceRows, "post_battle_voices.txt");
    if (post.ok()) {
      postBattle.reserve(post->size());
      for (size_t i = 0; i < post->size(); ++i) postBattle.emplace((*post)[i], kPostBattleFirstTextId + uint32_t(i));
    } else {
      std::fprintf(stderr, "sound: %s; no post-battle subtitles\n", post.error().ToString().c_str());
    }
    auto files = ReadVoiceTableRows(base::ByteView(kSkitVoiceFilesData, sizeof kSkitVoiceFilesData), kSkitVoiceRows,
                                    "skit_voice_files.txt");
    if (files.ok()) {
      skit.reserve(files->size() + 16);
      for (size_t i = 0; i < files->size(); ++i) skit.emplace(std::string((*files)[i]), int32_t(i));
    } else {
      std::fprintf(stderr, "sound: %s; skit sounds play entry 0\n", files.error().ToString().c_str());
    }
  }
};

VoiceTables& Tables() {
  static VoiceTables tables;
  return tables;
}

bool RowChar(uint8_t c) { return c > 0x20 && c < 0x7f; }

}  // namespace

base::Result<std::vector<std::string_view>> ReadVoiceTableRows(base::ByteView data, size_t expected, const char* file) {
  std::vector<std::string_view> rows;
  rows.reserve(expected);
  const char* text = reinterpret_cast<const char*>(data.data());
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = pos;
    while (end < data.size() && data.data()[end] != '\n') ++end;
    if (end == data.size()) return base::Error::At("line without an end", pos, file);
    const size_t len = end - pos;
    if (len == 0 || text[pos] != '#') {
      if (len == 0) return base::Error::At("empty row", pos, file);
      if (len > kVoiceTableRowMax) return base::Error::At("row too long", pos, file);
      for (size_t i = pos; i < end; ++i)
        if (!RowChar(data.data()[i])) return base::Error::At("bad character in row", i, file);
      if (rows.size() == expected) return base::Error::At("more rows than the table holds", pos, file);
      rows.emplace_back(text + pos, len);
    }
    pos = end + 1;
  }
  if (rows.size() != expected) return base::Error::At("fewer rows than the table holds", data.size(), file);
  return rows;
}

size_t SkitVoiceTableSize() {
  VoiceTables& t = Tables();
  std::lock_guard<std::mutex> lock(t.skitLock);
  return t.skit.size();
}

}  // namespace sound::game

std::optional<uint32_t> FindPostBattleVoiceText(const char* label) {
  if (label == nullptr) return std::nullopt;
  char upper[sound::game::kVoiceTableRowMax + 1];
  size_t n = 0;
  for (; label[n] != '\0'; ++n) {
    if (n == sound::game::kVoiceTableRowMax) return std::nullopt;  // longer than any row
    const char c = label[n];
    upper[n] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  }
  const auto& rows = sound::game::Tables().postBattle;
  auto it = rows.find(std::string_view(upper, n));
  if (it == rows.end()) return std::nullopt;
  return it->second;
}

int32_t GetSpeakerIconCell(int32_t speaker) {
  for (const auto& row : sound::game::kSpeakerIcons)
    if (row.speaker == speaker) return row.cell;
  return 0;
}

SpeakerIconUv GetSpeakerIconUv(int32_t cell) {
  const int32_t c = cell < 0 ? 0 : cell;
  return {float(c % 4) * 0.25f, float(c / 4) * 0.25f, 0.25f};
}

int32_t GetSkitVoiceEntry(const char* name) {
  auto& t = sound::game::Tables();
  const std::string key = name ? name : "";
  std::lock_guard<std::mutex> lock(t.skitLock);
  auto [it, added] = t.skit.emplace(key, 0);
  (void)added;
  return it->second;
}
