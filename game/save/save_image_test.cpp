// The registry's order and redefinition, the image layout of the game's 26
// blocks, the damaged images the reader and the lookup refuse, and images
// exchanged with the independent Python reader and writer.
#include "game/save/save_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "tools/save_image_writer.h"

namespace {

using game::save::RegisterPlainBlock;

// Exercises the block registry and the image code through a fixture that backs blocks with byte
// vectors and logs the callbacks they receive. Each test starts from an emptied registry and
// compares bytes, results or the call log. The callback is a plain function, so it reaches the
// fixture's log through a global pointer set in SetUp, and a second global names a block that is
// to fail. Damaged images and images with unregistered blocks come from a separate writer in
// tools.
struct BlockDef {
  const char* name;
  uint32_t size;
  int32_t priority;
};

// The game's registrations in registration order.
const BlockDef kGameBlocks[] = {
    {"Situation", 0, 128},       {"FieldCamera", 256, 128}, {"FieldArea", 2048, 128},       {"FieldGadget", 512, 123},
    {"FieldCar", 256, 128},      {"Camp", 256, 128},        {"Scenario", 4864, 200},        {"FIELD_SAVE", 1244, 128},
    {"STANDBYENEMY", 3112, 128}, {"SymbolEncount", 0, 128}, {"TreasureSaveData", 588, 128}, {"CUSTOM_DATA", 292, 128},
    {"SoundTheater", 544, 128},  {"SavePoint", 1024, 128},  {"MG2Poker", 128, 128},         {"SnowBoard", 655360, 128},
    {"PARTY_DATA", 18904, 128},
};

// Plain blocks that also record every callback.
struct Recorder {
  // A map keeps its vectors in place as more names are added, so the addresses given to
  // RegisterSaveBlock stay valid until a vector is resized or removed.
  std::map<std::string, std::vector<uint8_t>> storage;
  std::vector<std::string> calls;  // "op name size"
};
Recorder* gRec = nullptr;
std::string gFailOn;  // a block whose callback answers false

// Logs before failing, so a refused call shows up too. An entry reads "1 Kept 10", or "1 Gone
// null" when data is null.
bool RecordingCallback(int32_t op, const SaveBlockEntry* e, void* data, uint32_t size, uint64_t user) {
  gRec->calls.push_back(std::to_string(op) + " " + e->name + " " + (data ? std::to_string(size) : "null"));
  if (gFailOn == e->name) return false;
  return game::save::PlainBlockCallback(op, e, data, size, user);
}

class SaveImage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is static and outlives a test; without the reset, entries would keep addresses
    // into an earlier fixture's vectors.
    ResetSaveBlockRegistry();
    gRec = &rec_;
    gFailOn.clear();
  }
  void TearDown() override { gRec = nullptr; }
  void Add(const char* name, uint32_t size, int32_t priority, uint64_t user = 0) {
    std::vector<uint8_t>& s = rec_.storage[name];
    // PlainBlockCallback refuses a null storage address, and data() of an empty vector may be
    // null, so one spare byte is added.
    s.assign(size + 1, 0);  // never empty, so size-0 blocks have storage too
    ASSERT_TRUE(RegisterSaveBlock(name, RecordingCallback, size, priority,
                                  user ? user : reinterpret_cast<uintptr_t>(s.data())));
  }
  // 17 table entries and nine PC_STATUS blocks make 26; Situation and SymbolEncount have size 0,
  // which leaves 24 directory entries.
  void AddGameBlocks() {
    for (const BlockDef& b : kGameBlocks) Add(b.name, b.size, b.priority);
    for (int k = 1; k <= 9; ++k) Add(("PC_STATUS" + std::to_string(k)).c_str(), 16400, 128);
  }
  // Fills every block's storage with a pattern of its own.
  void Fill() {
    // The map is walked in name order, so seeds follow the names, not the registration: with Gone
    // and Kept, byte 0 is 31 and 62.
    int seed = 1;
    for (auto& [name, bytes] : rec_.storage) {
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(seed * 31 + i * 7);
      ++seed;
    }
  }
  std::vector<uint8_t> Write() {
    std::vector<uint8_t> image(GetSaveImageSize());
    EXPECT_TRUE(WriteSaveImage(image.data(), image.size()));
    return image;
  }
  Recorder rec_;
};

uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return base::LoadU32LE(&b[at]); }

TEST_F(SaveImage, GameBlocksGiveTheDocumentedLayout) {
  AddGameBlocks();
  // 1024 bytes of header and directory, 837024 of data rounded up block by block and 272 for the
  // names make 838320.
  EXPECT_EQ(GetSaveImageSize(), 838320u);
  const std::vector<uint8_t> image = Write();
  ASSERT_EQ(image.size(), 838320u);
  EXPECT_EQ(std::memcmp(image.data(), "KZ5SAVE\0", 8), 0);
  EXPECT_EQ(U32(image, 8), 838320u);
  EXPECT_EQ(U32(image, 32), 256u);
  EXPECT_EQ(U32(image, 36), 24u);
  EXPECT_EQ(U32(image, 40), 1024u);
  EXPECT_EQ(U32(image, 44), 838048u);
  for (size_t at : {12u, 48u, 255u}) EXPECT_EQ(image[at], 0) << at;
  // Image order: Scenario, the priority-128 blocks in registration order,
  // FieldGadget last; names packed from M (262 bytes).
  std::vector<std::string> names;
  uint32_t nameBytes = 0;
  for (uint32_t i = 0; i < 24; ++i) {
    const char* name = reinterpret_cast<const char*>(&image[838048 + U32(image, 256 + 32 * i)]);
    names.push_back(name);
    nameBytes += uint32_t(std::strlen(name)) + 1;
    // Only the first 12 of an entry's 32 bytes are used; the rest must stay zero.
    for (int z = 12; z < 32; ++z) EXPECT_EQ(image[256 + 32 * i + z], 0);
  }
  EXPECT_EQ(nameBytes, 262u);
  EXPECT_EQ(names.front(), "Scenario");
  // Situation was registered first but has size 0, so FieldCamera follows Scenario.
  EXPECT_EQ(names[1], "FieldCamera");
  EXPECT_EQ(names[5], "FIELD_SAVE");
  EXPECT_EQ(names[13], "PARTY_DATA");
  EXPECT_EQ(names[22], "PC_STATUS9");
  EXPECT_EQ(names.back(), "FieldGadget");
  // FIELD_SAVE (1244 bytes) is followed by 4 zero bytes before STANDBYENEMY.
  const uint32_t fieldSave = 1024 + U32(image, 256 + 32 * 5 + 4);
  EXPECT_EQ(U32(image, 256 + 32 * 5 + 8), 1244u);
  // Block offsets count from D, 1024 here, and 1244 rounds up to 1248.
  EXPECT_EQ(U32(image, 256 + 32 * 6 + 4) + 1024, fieldSave + 1248);
}

TEST_F(SaveImage, WriteThenReadHandsEveryBlockItsBytes) {
  AddGameBlocks();
  Fill();
  const auto before = rec_.storage;
  const std::vector<uint8_t> image = Write();
  // Overwrites the state so that a read that restores nothing cannot pass.
  for (auto& [name, bytes] : rec_.storage) std::fill(bytes.begin(), bytes.end(), 0xEE);
  rec_.calls.clear();
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  for (const auto& [name, bytes] : before) {
    const std::vector<uint8_t>& now = rec_.storage[name];
    // The last byte is the spare one from Add; the load does not touch it, so it still holds 0xEE.
    EXPECT_TRUE(std::equal(now.begin(), now.end() - 1, bytes.begin())) << name;
  }
  // Every block in image order, the size-0 ones with no data.
  ASSERT_EQ(rec_.calls.size(), 26u);
  EXPECT_EQ(rec_.calls[0], "1 Scenario 4864");
  EXPECT_EQ(rec_.calls[1], "1 Situation null");
  EXPECT_EQ(rec_.calls.back(), "1 FieldGadget 512");
  EXPECT_EQ(Write(), image);
}

TEST_F(SaveImage, OnlySizeZeroBlocksGiveAHeaderImage) {
  Add("A", 0, 1);
  Add("B", 0, 2);
  const std::vector<uint8_t> image = Write();
  // No block has data, so the directory, data and names are all empty and D and M both equal 256.
  ASSERT_EQ(image.size(), 256u);
  EXPECT_EQ(U32(image, 36), 0u);
  EXPECT_EQ(U32(image, 40), 256u);
  EXPECT_EQ(U32(image, 44), 256u);
  rec_.calls.clear();
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  // B has the higher priority and comes first; blocks without an entry are still called.
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"1 B null", "1 A null"}));
  EXPECT_FALSE(FindSaveBlock("A", nullptr, nullptr, image.data(), image.size()));
}

TEST_F(SaveImage, RedefinitionKeepsThePlaceAndTakesTheNewPriority) {
  Add("A", 16, 128);
  Add("B", 16, 128);
  Add("C", 16, 128);
  Add("A", 32, 100);  // redefined: now last, 32 bytes
  EXPECT_EQ(game::save::RegisteredBlockCount(), 3);
  EXPECT_STREQ(game::save::RegisteredBlock(0)->name, "A");
  rec_.calls.clear();
  ASSERT_TRUE(ReadSaveImage(nullptr, 0));
  // A keeps index 0 in the table but drops behind B and C, as 100 is below 128.
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"0 B null", "0 C null", "0 A null"}));
}

TEST_F(SaveImage, RegistryLimits) {
  // The name field has 64 bytes including the NUL, so 63 characters is the longest name.
  EXPECT_FALSE(RegisterSaveBlock(std::string(64, 'x').c_str(), RecordingCallback, 1, 1, 0));
  EXPECT_TRUE(RegisterSaveBlock(std::string(63, 'x').c_str(), RecordingCallback, 0, 1, 0));
  EXPECT_FALSE(RegisterSaveBlock(nullptr, RecordingCallback, 1, 1, 0));
  EXPECT_FALSE(RegisterSaveBlock("n", nullptr, 1, 1, 0));
  // The 63-character name already holds one place, so 1023 more fill all 1024. User value 0 is
  // enough, as no callback runs here.
  for (int i = 1; i < game::save::kMaxBlocks; ++i)
    ASSERT_TRUE(RegisterSaveBlock(("b" + std::to_string(i)).c_str(), RecordingCallback, 0, 1, 0));
  EXPECT_FALSE(RegisterSaveBlock("one too many", RecordingCallback, 0, 1, 0));
  EXPECT_TRUE(RegisterSaveBlock("b7", RecordingCallback, 0, 2, 0));  // a redefinition still fits
}

TEST_F(SaveImage, AbsentAndShortBlocks) {
  Add("Kept", 64, 128);
  Add("Gone", 64, 128);
  Fill();
  // The image holds Kept with 10 bytes and a block nobody registered.
  const std::vector<uint8_t> image = tools::WriteSaveImage(
      {{"Kept", std::vector<uint8_t>(10, 0x5A), 128}, {"Unknown", std::vector<uint8_t>(5, 1), 128}});
  rec_.calls.clear();
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  // Unknown causes no call; Gone is called with null and so is zeroed.
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"1 Kept 10", "1 Gone null"}));
  const std::vector<uint8_t>& kept = rec_.storage["Kept"];
  EXPECT_EQ(kept[9], 0x5A);
  // Fill had put 132 here (2 * 31 + 10 * 7), so a zero shows that the load cleared it.
  EXPECT_EQ(kept[10], 0);  // the rest zero-filled
  EXPECT_EQ(kept[63], 0);
  // A longer stored block hands over only the registered size.
  const std::vector<uint8_t> longer = tools::WriteSaveImage({{"Kept", std::vector<uint8_t>(100, 3), 128}});
  rec_.calls.clear();
  ASSERT_TRUE(ReadSaveImage(longer.data(), longer.size()));
  EXPECT_EQ(rec_.calls[0], "1 Kept 64");
}

TEST_F(SaveImage, DamagedImagesAreRefusedWithNothingTouched) {
  Add("PARTY_DATA", 64, 128);
  Add("Scenario", 32, 200);
  Fill();
  const auto before = rec_.storage;
  const std::vector<tools::SaveImageBlock> blocks = {{"Scenario", std::vector<uint8_t>(32, 1), 200},
                                                     {"PARTY_DATA", std::vector<uint8_t>(64, 2), 128}};
  using D = tools::SaveImageDamage;
  // Each kind of damage goes through both the reader and the lookup, which share CheckSaveImage.
  // Checking the log as well as the storage catches a callback that would rewrite the same bytes.
  for (D damage : {D::kCut, D::kWrongMagic, D::kTotalBeyond, D::kCountBeyond, D::kDataOutOfRange, D::kSizeOutOfRange,
                   D::kOverlap, D::kNameOutOfRange, D::kUnterminatedName}) {
    const std::vector<uint8_t> image = tools::WriteSaveImage(blocks, damage);
    rec_.calls.clear();
    const base::Status s = game::save::ReadSaveImageChecked(image.data(), image.size());
    EXPECT_FALSE(s.ok()) << int(damage);
    EXPECT_TRUE(rec_.calls.empty()) << int(damage);
    EXPECT_FALSE(FindSaveBlock("PARTY_DATA", nullptr, nullptr, image.data(), image.size())) << int(damage);
  }
  EXPECT_EQ(rec_.storage, before);
  const std::vector<uint8_t> good = tools::WriteSaveImage(blocks);
  // The bytes are good, but the size passed is one short of the 256-byte header.
  EXPECT_FALSE(ReadSaveImage(good.data(), 255));
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(SaveImage, FailingCallbacks) {
  Add("A", 16, 3);
  Add("B", 16, 2);
  Add("C", 16, 1);
  const std::vector<uint8_t> image = Write();
  // A failing load resets every block before false.
  gFailOn = "B";
  rec_.calls.clear();
  EXPECT_FALSE(ReadSaveImage(image.data(), image.size()));
  // The load stops at B, so C never gets a load call.
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"1 A 16", "1 B 16", "0 A null", "0 B null"}));
  // A failing reset stops there; a failing save makes the write false.
  rec_.calls.clear();
  EXPECT_FALSE(ReadSaveImage(nullptr, 0));
  EXPECT_EQ(rec_.calls.size(), 2u);
  std::vector<uint8_t> buffer(GetSaveImageSize());
  EXPECT_FALSE(WriteSaveImage(buffer.data(), buffer.size()));
  gFailOn.clear();
  // gFailOn is empty now, so the missing byte of capacity is the only cause for false.
  EXPECT_FALSE(WriteSaveImage(buffer.data(), buffer.size() - 1));
}

TEST_F(SaveImage, FindAndIsSaveImage) {
  const std::vector<uint8_t> image =
      tools::WriteSaveImage({{"First", {1, 2, 3}, 128}, {"Second", {4, 5}, 128}, {"Empty", {}, 128}});
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(FindSaveBlock("Second", &data, &size, image.data(), image.size()));
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(data[1], 5);
  EXPECT_TRUE(FindSaveBlock("First", nullptr, &size, image.data(), image.size()));
  EXPECT_FALSE(FindSaveBlock("Empty", &data, &size, image.data(), image.size()));
  EXPECT_FALSE(FindSaveBlock("first", &data, &size, image.data(), image.size()));
  EXPECT_FALSE(FindSaveBlock(nullptr, &data, &size, image.data(), image.size()));
  EXPECT_FALSE(FindSaveBlock("First", &data, &size, nullptr, 0));
  EXPECT_TRUE(IsSaveImage(image.data(), 256));
  EXPECT_FALSE(IsSaveImage(image.data(), 255));
  EXPECT_FALSE(IsSaveImage(nullptr, 256));
}

// The independent Python reader and writer agree with ours byte for byte.
TEST_F(SaveImage, PythonAnchor) {
  const std::string script = std::string(KW_TEST_DATA_DIR) + "/kz5save.py";
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string ours =
      (dir / ("kz5_ours_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".img")).string();
  const std::string theirs = ours + ".py";
  AddGameBlocks();
  Fill();
  const std::vector<uint8_t> image = Write();
  ASSERT_TRUE(tools::WriteFileBytes(ours, image));
  EXPECT_EQ(std::system(("python3 '" + script + "' roundtrip '" + ours + "'").c_str()), 0);
  ASSERT_EQ(std::system(("python3 '" + script + "' sample '" + theirs + "'").c_str()), 0);
  tools::Bytes sample;
  ASSERT_TRUE(tools::ReadFileBytes(theirs, &sample));
  // The old entries hold addresses of vectors that the next line frees, so both go together before
  // the new blocks are added.
  ResetSaveBlockRegistry();
  rec_.storage.clear();
  Add("Scenario", 4864, 200);
  Add("FIELD_SAVE", 1244, 128);
  Add("PARTY_DATA", 18904, 128);
  Add("Extra", 3, 128);
  ASSERT_TRUE(ReadSaveImage(sample.data(), sample.size()));
  // Reads a word from the block's storage, which the load must have filled: Add left it at zero.
  EXPECT_EQ(base::LoadU32LE(&rec_.storage["PARTY_DATA"][4]), 3u);
  // The loaded state must turn back into the script's exact bytes, so the four registrations above
  // have to lay out the same blocks as the sample.
  EXPECT_EQ(Write(), sample);
  std::filesystem::remove(ours);
  std::filesystem::remove(theirs);
}

}  // namespace
