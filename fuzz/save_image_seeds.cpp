// Seeds for save_image_fuzz, party_data_fuzz and user_stats_fuzz: images of
// the game's block layout (whole and damaged), "PARTY_DATA" blocks, and
// achievement state files.
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/save_image_writer.h"

namespace {

// The payloads use different fill values (1, 2, 4, 5, 6), so a stray byte in a loaded block shows
// which block it came from. The leader, 3, is also one of the party's members.
std::vector<tools::SaveImageBlock> SmallGameBlocks() {
  tools::PartyDataFields party;
  party.party = {1, 3, 2};
  party.leader = 3;
  return {{"Scenario", tools::Bytes(64, 1), 200},
          {"FIELD_SAVE", tools::Bytes(1244, 2), 128},
          {"PARTY_DATA", tools::WritePartyData(party), 128},
          {"PC_STATUS1", tools::Bytes(100, 4), 128},
          {"FieldGadget", tools::Bytes(512, 5), 123},
          {"Unregistered", tools::Bytes(3, 6), 128}};
}

fuzz::Register gImages("save_image_fuzz", [](const fuzz::Emit& emit) {
  using D = tools::SaveImageDamage;
  // All damaged seeds start from these same blocks, so each differs from "good" only by the damage
  // passed to the writer.
  const auto blocks = SmallGameBlocks();
  emit("good", tools::WriteSaveImage(blocks));
  emit("empty", tools::WriteSaveImage({}));
  const std::pair<const char*, D> damaged[] = {
      {"cut", D::kCut},           {"magic", D::kWrongMagic},    {"total", D::kTotalBeyond},
      {"count", D::kCountBeyond}, {"data", D::kDataOutOfRange}, {"size", D::kSizeOutOfRange},
      {"overlap", D::kOverlap},   {"name", D::kNameOutOfRange}, {"unterminated", D::kUnterminatedName}};
  for (const auto& [name, damage] : damaged) emit(name, tools::WriteSaveImage(blocks, damage));
});

fuzz::Register gParty("party_data_fuzz", [](const fuzz::Emit& emit) {
  // The leader is again a member, and the money is the top of the range that shop_lists_fuzz
  // accepts.
  tools::PartyDataFields full;
  full.party = {7, 1, 5};
  full.leader = 7;
  full.money = 999999999;
  full.words = {{12748, 31}, {56, 98}};
  emit("full", tools::WritePartyData(full));
  // Changed only after "full" is written, so that seed keeps the default size and "short" carries
  // the same fields with size 60.
  full.size = 60;
  emit("short", tools::WritePartyData(full));
});

fuzz::Register gStats("user_stats_fuzz", [](const fuzz::Emit& emit) {
  const std::string good = "TROP000\nTROP053\nTROP019\n";
  emit("good", tools::Bytes(good.begin(), good.end()));
  // One past the highest number in the good list, 053.
  const std::string bad = "TROP054\n";
  emit("bad", tools::Bytes(bad.begin(), bad.end()));
});

}  // namespace
