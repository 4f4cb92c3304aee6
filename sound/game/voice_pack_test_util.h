// Test aid of the voice packs: the library's players on a test output, the
// game's stream system over stream files in memory, and a stream pack
// table of the packs a test describes, loaded as the game loads it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/memory.h"
#include "sound/game/voice_pack.h"
#include "sound/library/stream_player_test_util.h"
#include "tools/stream_pack_writer.h"

namespace sound::game::test {

struct PackDesc {
  std::string name;
  std::vector<std::string> labels;
  bool cues = true;
  uint32_t frames = 4800;
};

struct VoicePackFixture : sound::library::test::StreamPlayers {
  tools::Bytes table;

  void SetUp() override {
    sound::library::test::StreamPlayers::SetUp();
    woStreamTerm();  // the game's players replace the base fixture's
    InitStreamSystem(60);
    SetStreamRoot("sim:/stream/");
  }
  void TearDown() override {
    TermStreamSystem();
    LoadStreamPackTable(nullptr, 0);
    sound::library::test::StreamPlayers::TearDown();
  }
  // Writes the packs' stream files and returns their table.
  static tools::Bytes Table(const std::vector<PackDesc>& packs) {
    std::vector<tools::StreamPackDesc> descs;
    for (const PackDesc& p : packs) {
      tools::VoicePackFiles f = tools::WriteVoicePack(p.name, p.labels, p.frames, p.cues);
      sound::library::test::MemoryStreamFiles::Get().Put("Data64/stream/" + p.name + ".wob", f.bank);
      descs.push_back(f.desc);
    }
    return tools::WriteStreamPackTable(descs, 2);
  }
  void Load(const std::vector<PackDesc>& packs) {
    table = Table(packs);
    LoadStreamPackTable(table.data(), uint32_t(table.size()));
  }
  static int64_t HeapBytes() {
    MemStats s{};
    MemGetStats(&s);
    return s.heapBytes;
  }
};

}  // namespace sound::game::test
