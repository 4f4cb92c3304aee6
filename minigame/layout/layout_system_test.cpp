// The "KZ5LAYD" reader: what a written file answers, the magic, a second
// Create, links, lookups, loading from the data folder, and the files it
// refuses with their reasons.
#include "minigame/layout/layout_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/bytes.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "tools/layout_writer.h"
#include "tools/packed_writer.h"

namespace MGUtility {
namespace {

namespace L = layout;

// The fixture shared by the tests below, which count on its order: SPR_CARD01 is sprite 0 with two
// links, SPR_TILE is sprite 1 and names none, and the string stands alone in B group 1.
tools::LayoutDesc SmallLayout() {
  tools::LayoutDesc d;
  d.textures = {{"TEX_SPADEA", "U_CARD_SA"}, {"TEX_HELP1", "U_HELP1"}};
  tools::LayoutSprite card;
  card.header = {"SPR_CARD01", 7, 30, {{"FADE", 0, 2}, {"SLIDE", 1, 2}}, {}, {}};
  card.textureEntry = "TEX_SPADEA";
  tools::LayoutSprite tile;
  tile.header.name = "SPR_TILE";
  // No texture entry of this name exists, yet the file is taken: the name has to lie in the pool,
  // but it need not resolve to an entry.
  tile.textureEntry = "TEX_NONE";
  d.sprites = {card, tile};
  tools::LayoutString yesno;
  yesno.header.name = "STR_YESNO";
  d.strings = {yesno};
  // The card's links name a curve together with its group, so FADE has to stand in group 0 and
  // SLIDE in group 1. SLIDE is also of kind 1, a vector curve, which needs 64 bytes for its
  // element instead of 48; one of the damage cases relies on that.
  d.curves[0].push_back({"FADE", 0, 0, 10});
  d.curves[1].push_back({"SLIDE", 1, 0, 10});
  return d;
}

// The 64-bit fields need not be aligned to eight bytes (a texture entry has one at offset 20 of
// its 28 bytes), so they are read through the loader and not through a cast pointer.
uint64_t U64At(const uint8_t* p, size_t at) { return base::LoadU64LE(p + at); }

TEST(LayoutSystem, AnswersWhatTheWriterWrote) {
  const tools::Bytes file = tools::WriteLayout(SmallLayout());
  LayoutSystem layout;
  ASSERT_TRUE(layout.CreateChecked(file.data(), file.size()).ok());
  EXPECT_TRUE(layout.IsLoaded());
  EXPECT_EQ(layout.GetSize(), file.size());
  EXPECT_NE(layout.GetHeader(), file.data());  // its own copy
  EXPECT_EQ(std::memcmp(layout.GetHeader(), file.data(), file.size()), 0);

  EXPECT_EQ(layout.GetTextureEntryCount(0), 2u);
  EXPECT_EQ(layout.GetObjectCount(L::kSpriteGroup), 2u);
  EXPECT_EQ(layout.GetObjectCount(L::kStringGroup), 1u);
  EXPECT_EQ(layout.GetCurveCount(1), 1u);
  const uint8_t* help = layout.FindTextureEntry(0, "TEX_HELP1");
  ASSERT_EQ(help, layout.GetTextureEntry(0, 1));
  // The entry holds a pool offset, not the text itself, so reaching the texture's name takes a
  // second step through GetString.
  EXPECT_STREQ(layout.GetString(U64At(help, L::kTextureEntryTexture)), "U_HELP1");
  EXPECT_EQ(layout.FindTextureEntry(0, "tex_help1"), nullptr);  // names are case-sensitive
  EXPECT_EQ(layout.FindTextureEntry(0, "TEX_HELP"), nullptr);   // and compared to the terminator

  const uint8_t* card = layout.FindObjectRecord(L::kSpriteGroup, "SPR_CARD01");
  ASSERT_EQ(card, layout.GetObjectRecord(L::kSpriteGroup, 0));
  EXPECT_EQ(base::LoadU32LE(card + L::kObjectLinkCount), 2u);
  // An object's links are consecutive records of table D, beginning at its first-link index. The
  // card has two, so index + 1 is its last, SLIDE.
  const uint8_t* slide = layout.GetLink(U64At(card, L::kObjectFirstLink) + 1);
  ASSERT_NE(slide, nullptr);
  EXPECT_STREQ(layout.GetString(U64At(slide, L::kLinkCurveName)), "SLIDE");
  EXPECT_EQ(layout.FindCurve(1, "SLIDE"), layout.GetCurve(1, 0));

  // Past a count, a group or the pool: nothing.
  EXPECT_EQ(layout.GetObjectRecord(L::kSpriteGroup, 2), nullptr);
  EXPECT_EQ(layout.GetObjectRecord(2, 0), nullptr);  // B has groups 0 and 1 only
  EXPECT_EQ(layout.FindObjectRecord(2, "SPR_TILE"), nullptr);
  EXPECT_EQ(layout.GetObjectCount(2), 0u);
  EXPECT_EQ(layout.GetCurve(3, 0), nullptr);
  // The pool runs to the last byte of the file, so the file's size is the first offset beyond it.
  EXPECT_EQ(layout.GetString(file.size()), nullptr);
  EXPECT_EQ(layout.GetLink(L::kNoLink), nullptr);
  // Record 1000 would start 20000 bytes after the start of table D (20 bytes a record), well past
  // the end of this small file.
  EXPECT_EQ(layout.GetLink(1000), nullptr);

  // The group tables have to go together with the copy. A table left behind would still report
  // counts and form addresses into freed memory.
  layout.Release();
  EXPECT_FALSE(layout.IsLoaded());
  EXPECT_EQ(layout.GetObjectCount(L::kSpriteGroup), 0u);
  EXPECT_EQ(layout.FindTextureEntry(0, "TEX_HELP1"), nullptr);
  EXPECT_EQ(layout.GetString(0), nullptr);
  EXPECT_TRUE(layout.Create(file.data(), file.size()));  // takes a new layout after release
}

TEST(LayoutSystem, AllEightMagicBytesAreCompared) {
  const tools::Bytes good = tools::WriteLayout(SmallLayout());
  for (size_t i = 0; i < 8; ++i) {
    tools::Bytes bad = good;
    // Flipping bit 0x20 turns 'K' (0x4B) into 'k' (0x6B), so a comparison that ignores case would
    // let the file through. Index 7 holds zero, which the XOR turns into 'D'; comparing the seven
    // letters alone would miss that one.
    bad[i] ^= (i == 7 ? 'D' : 0x20);  // the eighth: "KZ5LAYD" followed by 'D' in place of the zero
    LayoutSystem layout;
    base::Status s = layout.CreateChecked(bad.data(), bad.size());
    ASSERT_FALSE(s.ok()) << i;
    EXPECT_NE(s.error().what.find("magic"), std::string::npos) << s.error().what;
    EXPECT_FALSE(layout.IsLoaded());
  }
  LayoutSystem layout;
  EXPECT_FALSE(layout.Create(nullptr, good.size()));
  EXPECT_FALSE(layout.Create(good.data(), 0));
  // Seven bytes are one short of the magic, so the size has to be tested before the eight bytes
  // are compared.
  EXPECT_FALSE(layout.Create(good.data(), 7));
  EXPECT_FALSE(layout.IsLoaded());
}

TEST(LayoutSystem, ASecondCreateKeepsTheFirstLayout) {
  const tools::Bytes first = tools::WriteLayout(SmallLayout());
  tools::LayoutDesc other = SmallLayout();
  // The second file differs in both count (one sprite instead of two) and name, so either check
  // below would show a replaced layout.
  other.sprites.resize(1);
  other.sprites[0].header.name = "SPR_OTHER";
  const tools::Bytes second = tools::WriteLayout(other);
  LayoutSystem layout;
  ASSERT_TRUE(layout.Create(first.data(), first.size()));
  const uint8_t* card = layout.FindObjectRecord(L::kSpriteGroup, "SPR_CARD01");
  // This file is valid by itself, so the refusal can come only from the layout already held.
  base::Status s = layout.CreateChecked(second.data(), second.size());
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(layout.GetObjectCount(L::kSpriteGroup), 2u);
  EXPECT_EQ(layout.FindObjectRecord(L::kSpriteGroup, "SPR_CARD01"), card);  // still valid
  EXPECT_EQ(layout.FindObjectRecord(L::kSpriteGroup, "SPR_OTHER"), nullptr);
}

// The link index is 64 bits: only 0xFFFFFFFF means none, a high word makes
// an index past the table, and a count with no index gives no link.
TEST(LayoutSystem, LinkIndexIsReadAsSixtyFourBits) {
  // The large indexes are picked for what a 32-bit read would make of them: 0x100000000 and
  // 0xFFFFFFFF00000000 would shrink to 0, a real link, and 0x1FFFFFFFF to 0xFFFFFFFF, which means
  // none. Each would then be taken by mistake.
  struct Case {
    uint64_t first;
    uint32_t count;
    bool taken;
  } cases[] = {
      {L::kNoLink, 5, true},       // none, whatever the count
      {0, 0, true},                // no links
      {0x100000000ull, 1, false},  // 2^32: past the table, not index 0
      {0xFFFFFFFF00000000ull, 1, false},
      {0x00000001FFFFFFFFull, 1, false},
      {1, 1, true},        // the card's second link
      {1, 100000, false},  // running past the file
  };
  for (const Case& c : cases) {
    tools::LayoutDesc d = SmallLayout();
    // The fields are set on SPR_TILE, which has no links of its own, so table D still holds just
    // the card's records 0 and 1. That makes index 1 with count 1 the last run that fits.
    d.sprites[1].header.firstLinkField = c.first;
    d.sprites[1].header.linkCountField = c.count;
    const tools::Bytes file = tools::WriteLayout(d);
    LayoutSystem layout;
    base::Status s = layout.CreateChecked(file.data(), file.size());
    EXPECT_EQ(s.ok(), c.taken) << std::hex << c.first << " x " << c.count;
    if (!s.ok()) {
      EXPECT_NE(s.error().what.find("link"), std::string::npos) << s.error().what;
    }
  }
}

// Each damage is refused with a reason naming what failed, and leaves the
// object empty.
TEST(LayoutSystem, DamagedFilesAreRefusedWithTheirReason) {
  // The map tells where the writer put each table and array, so a case can aim at one field
  // without repeating the writer's arithmetic.
  tools::LayoutMap map;
  const tools::Bytes good = tools::WriteLayout(SmallLayout(), &map);
  // In the header a table's count follows its offset by four bytes, so table B's count is at 28 +
  // 4 = 32. In a group record the offset is at 0, the count at 4 and the stride at 12; adding 16
  // moves on to group 1. The values just have to overrun: table C placed 8 bytes before the end
  // has no room for a 16-byte record, and 100 sprites of 140 bytes need 14000.
  struct Case {
    const char* label;
    size_t at;
    uint64_t value;
    int width;  // bytes written
    const char* reason;
  } cases[] = {
      {"table A past the file", 20, 0xFFFFFFF0u, 4, "group table A"},
      {"table B count too large", 32, 1000000, 4, "group table B"},
      {"table C past the file", 36, good.size() - 8, 4, "group table C"},
      {"sprite array past the file", map.tableB, good.size() - 100, 4, "group B[0] element array"},
      {"sprite count too large", map.tableB + 4, 100, 4, "group B[0] element array"},
      {"sprite stride 139", map.tableB + 12, 139, 4, "stride 139 below the 140"},
      {"string stride 163", map.tableB + 16 + 12, 163, 4, "stride 163 below the 164"},
      {"texture stride 27", map.tableA + 12, 27, 4, "stride 27 below the 28"},
      {"curve stride 47", map.tableC + 12, 47, 4, "stride 47 below the 48"},
      {"vector curve stride 48", map.tableC + 16 + 12, 48, 4, "64 bytes of a vector curve"},
      {"elements without an array", map.tableA, 0, 4, "no element array"},
      {"name outside the pool", map.sprites, 1u << 20, 8, "object name"},
      {"texture name outside the pool", map.textures + 20, uint64_t(1) << 40, 8, "texture name"},
      {"sprite texture entry name", map.sprites + 40, good.size(), 8, "sprite texture entry name"},
      {"curve name of a link", map.links, 99999, 8, "curve name"},
      {"curve's own name", map.curves[0], 99999, 8, "curve name"},
      {"link table past the file", 52, good.size(), 4, "link"},
      {"pool past the file", 60, good.size(), 4, "string pool"},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy, so damage does not add up from one to the next.
    tools::Bytes bad = good;
    // The width matters: an eight-byte store at 32 would also overwrite table C's offset at 36,
    // and the refusal could then come from the wrong table.
    if (c.width == 4)
      base::StoreU32LE(bad.data() + c.at, uint32_t(c.value));
    else
      base::StoreU64LE(bad.data() + c.at, c.value);
    LayoutSystem layout;
    base::Status s = layout.CreateChecked(bad.data(), bad.size());
    ASSERT_FALSE(s.ok()) << c.label;
    // Checking the reason as well shows that the intended check refused the file, and not another
    // one that the damage happened to trip.
    EXPECT_NE(s.error().what.find(c.reason), std::string::npos) << c.label << ": " << s.error().what;
    EXPECT_FALSE(layout.IsLoaded()) << c.label;
    EXPECT_FALSE(layout.Create(bad.data(), bad.size())) << c.label;
  }
}

TEST(LayoutSystem, PoolMustEndInAZeroByte) {
  tools::Bytes file = tools::WriteLayout(SmallLayout());
  file.back() = 'X';  // "...SLIDEX": the last name runs off the file
  LayoutSystem layout;
  // The earlier names still end in zero bytes, so a pool is found, but its end moves back to just
  // after the last of those. SLIDE now lies beyond it, hence a complaint about a curve name and
  // not about the pool.
  base::Status s = layout.CreateChecked(file.data(), file.size());
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().what.find("curve name"), std::string::npos) << s.error().what;
  // With no zero byte after the pool's start at all.
  tools::Bytes cut = tools::WriteLayout(tools::LayoutDesc{});
  cut.back() = 'Z';
  // The same object can be used again because a refused file leaves it empty; this refusal cannot
  // come from a layout already held.
  s = layout.CreateChecked(cut.data(), cut.size());
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().what.find("no terminating zero"), std::string::npos) << s.error().what;
  // A header cut short.
  const tools::Bytes whole = tools::WriteLayout(SmallLayout());
  // Forty bytes keep the magic intact but stop before the link table and pool fields at 52 and 60,
  // so the header's length needs a check of its own.
  const tools::Bytes shortHeader(whole.begin(), whole.begin() + 40);
  s = layout.CreateChecked(shortHeader.data(), shortHeader.size());
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().what.find("header"), std::string::npos) << s.error().what;
}

// Larger strides and a vector curve of 64 bytes alone in its group are
// taken; elements are found at the stride.
TEST(LayoutSystem, AnyStrideOfAtLeastTheRecordIsTaken) {
  tools::LayoutDesc d = SmallLayout();
  d.textureStride = 40;
  d.spriteStride = 200;
  d.stringStride = 172;
  // Group 1 holds the vector curve and so needs at least 64 bytes, here 80; 52 is enough for the
  // float or integer kind in group 0.
  d.curveStrides = {52, 80, 48};
  const tools::Bytes file = tools::WriteLayout(d);
  LayoutSystem layout;
  ASSERT_TRUE(layout.CreateChecked(file.data(), file.size()).ok());
  // The distance is the stride from the file, 200, and not the 140 bytes of the record.
  EXPECT_EQ(layout.GetObjectRecord(L::kSpriteGroup, 1) - layout.GetObjectRecord(L::kSpriteGroup, 0), 200);
  EXPECT_EQ(layout.FindObjectRecord(L::kSpriteGroup, "SPR_TILE"), layout.GetObjectRecord(L::kSpriteGroup, 1));
  EXPECT_EQ(layout.FindTextureEntry(0, "TEX_HELP1"), layout.GetTextureEntry(0, 1));
  // An empty layout (no elements, an empty pool) is taken too.
  const tools::Bytes empty = tools::WriteLayout(tools::LayoutDesc{});
  LayoutSystem none;
  // A group without elements may lack an array; a missing array is refused only when the count is
  // above zero.
  EXPECT_TRUE(none.Create(empty.data(), empty.size()));
  EXPECT_EQ(none.GetObjectCount(0), 0u);
}

TEST(LayoutSystem, LoadsFromTheDataFolder) {
  MainHeapInit();
  engine::file::SimDevice sim;
  const tools::Bytes file = tools::WriteLayout(SmallLayout());
  sim.folder.Write("mg/plain.lay", file);
  sim.folder.Write("mg/packed.lay", tools::WriteKwzcZlib(file));
  tools::Bytes bad = file;
  bad[3] = 'X';
  sim.folder.Write("mg/bad.lay", bad);

  LayoutSystem plain, packed, refused, missing;
  EXPECT_TRUE(plain.Load("mg/plain.lay", false));
  EXPECT_TRUE(packed.Load("mg/packed.lay", true));
  // The size is that of the unpacked file, not of the packed one read from the folder.
  EXPECT_EQ(packed.GetSize(), file.size());
  EXPECT_NE(packed.FindObjectRecord(L::kSpriteGroup, "SPR_CARD01"), nullptr);
  // The load just above took this very file, so only the layout already held can cause the
  // refusal.
  EXPECT_FALSE(plain.Load("mg/packed.lay", true));  // already holding one
  base::Status s = refused.LoadChecked("mg/bad.lay", false);
  ASSERT_FALSE(s.ok());
  // The error carries the path as the caller gave it, without the device name.
  EXPECT_EQ(s.error().file, "mg/bad.lay");
  EXPECT_NE(s.error().what.find("magic"), std::string::npos);
  EXPECT_FALSE(missing.Load("mg/none.lay", false));
  EXPECT_FALSE(missing.Load(nullptr, false));
  EXPECT_FALSE(missing.IsLoaded());
}

}  // namespace
}  // namespace MGUtility
