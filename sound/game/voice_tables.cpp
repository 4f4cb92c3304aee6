#include "sound/game/voice_tables.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "voice_tables_data.inc"

namespace sound::game {
namespace {

struct SpeakerRow {
  int32_t speaker;
  int32_t cell;
};
constexpr SpeakerRow kSpeakerIcons[] = {{1, 0}, {2, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 2}, {9, 8}};

// Words of a zero-padded row of kVoiceTableRowMax + 1 bytes.
constexpr size_t kRowWords = (kVoiceTableRowMax + 1) / 8;
static_assert((kVoiceTableRowMax + 1) % 8 == 0);

// A name as the words of a zero-padded row (upper-cased when asked; little
// byte order), with the count of words up to its terminator and their hash;
// `fits` false for a name longer than any row. The words are gathered in
// registers, not stored byte by byte and read back.
struct Key {
  uint64_t words[kRowWords] = {};
  size_t count = 0;
  uint64_t hash = 0;
  bool fits = true;

  Key(const char* name, bool upper) {
    size_t n = 0;
    for (size_t w = 0; w < kRowWords; ++w) {
      uint64_t v = 0;
      for (size_t k = 0; k < 8; ++k, ++n) {
        uint8_t c = uint8_t(name[n]);
        if (c == 0) {
          words[w] = v;
          count = w + 1;
          Hash();
          return;
        }
        if (upper && c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
        v |= uint64_t(c) << (8 * k);
      }
      words[w] = v;
      if (n == kVoiceTableRowMax + 1) break;  // the last word has no room for the terminator
    }
    fits = false;
  }
  void Hash() {
    for (size_t w = 0; w < count; ++w) {
      hash = (hash ^ words[w]) * 0x9E3779B97F4A7C15ull;
      hash ^= hash >> 29;
    }
  }
  // Compares the words up to the terminator (the row's are zero-padded, so
  // a longer row differs there).
  bool Equals(const uint64_t* row) const {
    for (size_t w = 0; w < count; ++w)
      if (words[w] != row[w]) return false;
    return true;
  }
};

// A table's rows, fixed at start-up, in a power-of-two slot array probed
// linearly from the name's hash (at most half full): each slot holds a row
// number + 1, 0 when empty.
class RowIndex {
 public:
  void Build(const std::vector<std::string_view>& rows) {
    size_t n = 16;
    while (n < 2 * rows.size()) n *= 2;
    mask_ = n - 1;
    slots_.assign(n, 0);
    rows_.assign(rows.size() * kRowWords, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
      const std::string text(rows[r]);
      const Key key(text.c_str(), false);
      std::memcpy(&rows_[r * kRowWords], key.words, sizeof key.words);
      size_t i = key.hash & mask_;
      while (slots_[i] != 0) i = (i + 1) & mask_;
      slots_[i] = uint32_t(r + 1);
    }
  }
  // The row number of the key, or -1.
  int64_t Find(const Key& key) const {
    if (!key.fits || slots_.empty()) return -1;
    for (size_t i = key.hash & mask_;; i = (i + 1) & mask_) {
      const uint32_t s = slots_[i];
      if (s == 0) return -1;
      if (key.Equals(&rows_[(s - 1) * kRowWords])) return int64_t(s - 1);
    }
  }
  size_t size() const { return rows_.size() / kRowWords; }

 private:
  std::vector<uint32_t> slots_;
  std::vector<uint64_t> rows_;
  size_t mask_ = 0;
};

// The built-in rows never change, so they are read without a lock; names
// the skit table did not know are kept beside them under one.
struct VoiceTables {
  RowIndex postBattle;
  RowIndex skit;
  std::mutex skitLock;
  std::unordered_set<std::string> skitAdded;

  VoiceTables() {
    auto post = ReadVoiceTableRows(base::ByteView(kPostBattleVoicesData, sizeof kPostBattleVoicesData),
                                   kPostBattleVoiceRows, "post_battle_voices.txt");
    if (post.ok())
      postBattle.Build(*post);
    else
      std::fprintf(stderr, "sound: %s; no post-battle subtitles\n", post.error().ToString().c_str());
    auto files = ReadVoiceTableRows(base::ByteView(kSkitVoiceFilesData, sizeof kSkitVoiceFilesData), kSkitVoiceRows,
                                    "skit_voice_files.txt");
    if (files.ok())
      skit.Build(*files);
    else
      std::fprintf(stderr, "sound: %s; skit sounds play entry 0\n", files.error().ToString().c_str());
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
  return t.skit.size() + t.skitAdded.size();
}

}  // namespace sound::game

std::optional<uint32_t> FindPostBattleVoiceText(const char* label) {
  if (label == nullptr) return std::nullopt;
  const int64_t row = sound::game::Tables().postBattle.Find(sound::game::Key(label, true));
  if (row < 0) return std::nullopt;
  return sound::game::kPostBattleFirstTextId + uint32_t(row);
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

std::optional<int32_t> FindSkitVoiceEntry(const char* name) {
  if (name == nullptr) return std::nullopt;
  const int64_t row = sound::game::Tables().skit.Find(sound::game::Key(name, false));
  if (row < 0) return std::nullopt;
  return int32_t(row);
}

int32_t GetSkitVoiceEntry(const char* name) {
  auto& t = sound::game::Tables();
  if (name == nullptr) name = "";
  const int64_t row = t.skit.Find(sound::game::Key(name, false));
  if (row >= 0) return int32_t(row);
  std::lock_guard<std::mutex> lock(t.skitLock);
  t.skitAdded.emplace(name);
  return 0;
}
