// The field data file family: magics as one 8-byte value, Create on a ready
// object, unpacking into a block of the object's own, layouts that do not
// fit refused with their reason, the indexes (later keys win, ids signed,
// names bytewise), the header totals, not-ready answers, the pack view, and
// loads through the file handles (waited for, finished later, cancelled).
#include "field/object/field_data_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "field/object/enemy_files.h"
#include "field/object/map_object_file.h"
#include "field/object/npc_files.h"
#include "tools/field_data_writer.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"

namespace {

using tools::Bytes;

// A block from the engine allocator holding `bytes`, handed over to Create.
void* Block(const Bytes& bytes) {
  void* p = MemAlloc(bytes.size() ? bytes.size() : 1, 16);
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

bool Take(AIFileBase& file, const Bytes& bytes) { return file.Create(Block(bytes), bytes.size(), false); }

Bytes PersonData() {
  tools::NpcVariantDesc day, night, never;
  day.model = "MAN01";
  day.bits = 0x04;
  day.paramSet = "slow";
  day.turnBase = "MAN_WALK";
  night.model = "MAN02";
  night.bits = 0x08;
  never.bits = 0;
  return tools::WriteNpcData({{100, "bob", {day, night, never}}, {-5, "Bob", {day}}, {7, "ann", {}}},
                             {{"slow", 40, 80, 300}, {"fast", 90, 200, 500}});
}

TEST(FieldDataFile, MagicsAreEightBytesWithTheirNul) {
  const Bytes good = tools::WriteNpcList({{"mysd34", "mysd"}});
  NpcListFile list;
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  const Case cases[] = {{"NUL made a letter", 7, 'X'}, {"letter changed", 3, 'n'}, {"last letter", 6, 'M'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    bad[c.at] = c.value;
    EXPECT_FALSE(Take(list, bad));
    EXPECT_EQ(list.GetError(), "wrong magic");
    EXPECT_FALSE(list.IsReady());
    EXPECT_EQ(list.GetData(), nullptr);
  }
  // Another member's file is another magic.
  EXPECT_FALSE(Take(list, tools::WriteAiList({{"a", "b"}})));
  ASSERT_TRUE(Take(list, good));
  EXPECT_STREQ(list.GetPackName("mysd34"), "mysd");
  // Too short to hold a magic.
  EXPECT_FALSE(Take(list, Bytes(good.begin(), good.begin() + 7)));
  EXPECT_FALSE(list.IsReady());
}

TEST(FieldDataFile, CreateReleasesTheOldImageAndUnpacksIntoItsOwnBlock) {
  NpcListFile list;
  ASSERT_TRUE(Take(list, tools::WriteNpcList({{"a", "pa"}})));
  const uint8_t* first = list.GetData();
  // A second Create frees the first block (the sanitizer sees a leak otherwise).
  ASSERT_TRUE(Take(list, tools::WriteNpcList({{"b", "pb"}})));
  EXPECT_NE(list.GetData(), first);
  EXPECT_EQ(list.GetPackName("a"), nullptr);
  EXPECT_STREQ(list.GetPackName("b"), "pb");
  // A wrong magic on a ready object leaves it empty.
  EXPECT_FALSE(Take(list, tools::WriteAiList({{"a", "b"}})));
  EXPECT_FALSE(list.IsReady());
  EXPECT_EQ(list.GetRowCount(), 0u);

  // Compressed, without a file handle: the object unpacks into its own block
  // and the caller frees its image at once.
  for (bool lzma : {false, true}) {
    const Bytes raw = PersonData();
    Bytes* packed = new Bytes(lzma ? tools::WriteKwzcLzma(raw) : tools::WriteKwzcZlib(raw));
    NpcDataFile data;
    ASSERT_TRUE(data.Create(packed->data(), packed->size(), true)) << data.GetError();
    delete packed;
    EXPECT_EQ(data.GetSize(), raw.size());
    EXPECT_EQ(std::memcmp(data.GetData(), raw.data(), raw.size()), 0);
    EXPECT_STREQ(data.GetString(data.FindById(100).U64(4)), "bob");
  }
  // A packed image that does not unpack is refused with why.
  NpcDataFile data;
  Bytes broken = tools::WriteKwzcZlib(PersonData());
  for (size_t i = 24; i < broken.size(); ++i) broken[i] ^= 0x33;
  EXPECT_FALSE(data.Create(broken.data(), broken.size(), true));
  EXPECT_NE(data.GetError().find("unpack"), std::string::npos) << data.GetError();
  EXPECT_FALSE(data.IsReady());
  EXPECT_FALSE(data.Create(nullptr, 10, false));
}

// Layouts that do not fit the image: each refused, with its reason, and the
// object left empty.
TEST(FieldDataFile, LayoutsOutsideTheImageAreRefused) {
  const Bytes person = PersonData();
  const uint32_t entries = base::LoadU32LE(&person[12]);
  const uint32_t variants = base::LoadU32LE(&person[20]);
  const uint32_t strings = base::LoadU32LE(&person[28]);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"entry table past the end", [](Bytes& b) { base::StoreU32LE(&b[12], uint32_t(b.size())); }, "entry table"},
      {"entry count too large", [](Bytes& b) { base::StoreU32LE(&b[16], 0x10000000); }, "entry table"},
      {"count times row size wrapping", [](Bytes& b) { base::StoreU32LE(&b[16], 0xFFFFFFFF); }, "entry table"},
      {"string area past the end", [](Bytes& b) { base::StoreU32LE(&b[28], uint32_t(b.size() + 1)); }, "string area"},
      {"parameter sets past the end", [](Bytes& b) { base::StoreU32LE(&b[36], 1000); }, "parameter sets"},
      {"rows without a parameter table", [](Bytes& b) { base::StoreU32LE(&b[32], 0); }, "parameter sets"},
      {"name offset past the strings", [&](Bytes& b) { base::StoreU64LE(&b[entries + 4], b.size()); },
       "not inside the string area"},
      {"variant model offset huge", [&](Bytes& b) { base::StoreU64LE(&b[variants + 8], 0xFFFFFFFFFFFFFFF0ull); },
       "not inside"},
      {"first variant past the table", [&](Bytes& b) { base::StoreU32LE(&b[entries + 12], 0x01000000); },
       "outside the file"},
      {"variant count past the table", [&](Bytes& b) { base::StoreU32LE(&b[entries + 16], 0xFFFFFFFF); },
       "outside the file"},
      {"last string unterminated", [](Bytes& b) { b.back() = 'x'; }, "not inside the string area"},
      {"header cut short", [](Bytes& b) { b.resize(30); }, "header cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = person;
    c.damage(bytes);
    NpcDataFile data;
    EXPECT_FALSE(Take(data, bytes));
    EXPECT_NE(data.GetError().find(c.reason), std::string::npos) << data.GetError();
    EXPECT_FALSE(data.IsReady());
    EXPECT_EQ(data.GetCount(), 0u);
    EXPECT_FALSE(data.FindById(100));
    EXPECT_EQ(data.GetString(0), nullptr);
  }
  // String queries stay inside the area of a good file.
  NpcDataFile data;
  ASSERT_TRUE(Take(data, person));
  EXPECT_STREQ(data.GetString(0), "");
  EXPECT_EQ(data.GetString(person.size()), nullptr);
  EXPECT_EQ(data.GetString(~0ull), nullptr);
  EXPECT_STREQ(data.GetString(person.size() - strings - 1), "");  // the area's last byte
  EXPECT_EQ(data.GetString(person.size() - strings), nullptr);    // just past it
}

TEST(FieldDataFile, IndexesLaterKeysWinIdsSignedNamesBytewise) {
  NpcDataFile data;
  // Entry 0 and 3 share id 100; 1 has id -5; names "bob" twice, "Bob" once.
  tools::NpcVariantDesc v;
  v.model = "M";
  const Bytes bytes = tools::WriteNpcData(
      {{100, "bob", {v}}, {-5, "Bob", {v, v}}, {int32_t(0x80000000), "bo", {}}, {100, "bob", {v, v, v}}}, {},
      /*totalVariants=*/99);
  ASSERT_TRUE(Take(data, bytes));
  EXPECT_EQ(data.GetCount(), 4u);
  EXPECT_EQ(data.FindById(100), data.GetEntry(3));  // the later entry
  EXPECT_EQ(data.GetEntry(0).I32(0), 100);          // both by index
  EXPECT_EQ(data.FindById(-5), data.GetEntry(1));   // signed ids
  EXPECT_EQ(data.FindById(INT32_MIN), data.GetEntry(2));
  EXPECT_FALSE(data.FindById(0x7FFFFFFF));
  EXPECT_EQ(data.FindByName("bob"), data.GetEntry(3));
  EXPECT_EQ(data.FindByName("Bob"), data.GetEntry(1));  // case counts
  EXPECT_FALSE(data.FindByName("BOB"));
  EXPECT_FALSE(data.FindByName("b"));  // a prefix is not the name
  EXPECT_FALSE(data.FindByName(nullptr));
  // -1 gives the header's total, whatever the entries add up to.
  EXPECT_EQ(data.GetVariantCount(-1), 99);
  EXPECT_EQ(data.GetVariantCount(3), 3);
  EXPECT_EQ(data.GetVariantCount(4), 0);
  EXPECT_FALSE(data.GetSubEntryByIndex(2, 0));  // no variants
  EXPECT_TRUE(data.GetSubEntry(100, 2));
  EXPECT_FALSE(data.GetSubEntry(100, 3));
  EXPECT_FALSE(data.GetSubEntry(100, -1));
  EXPECT_FALSE(data.GetEntry(-1));
  EXPECT_FALSE(data.GetEntry(4));
  // Variants overlapping in the table: entry 1 reads entry 0's variant too.
  NpcDataFile overlap;
  tools::NpcEntryDesc a{1, "a", {v, v}}, b{2, "b", {}};
  b.first = 0;
  b.count = 2;
  ASSERT_TRUE(Take(overlap, tools::WriteNpcData({a, b}, {})));
  EXPECT_EQ(overlap.GetSubEntry(2, 1), overlap.GetSubEntry(1, 1));
}

TEST(FieldDataFile, NotReadyObjectsAnswerNothing) {
  NpcDataFile data;
  NpcMessageFile messages;
  NpcCommonFile common;
  NpcListFile list;
  EnemyDataFile enemies;
  EnemyManageFile manage;
  MapObjectFile objects;
  AIListFile names;
  NpcPackFile pack;
  EXPECT_EQ(data.GetCount(), 0u);
  EXPECT_FALSE(data.GetEntry(0));
  EXPECT_FALSE(data.FindByName("x"));
  EXPECT_EQ(data.GetVariantCount(-1), 0);
  EXPECT_FALSE(data.GetParamSet(0));
  EXPECT_EQ(data.GetString(0), nullptr);
  EXPECT_EQ(messages.GetMessageCount(-1), 0);
  EXPECT_FALSE(messages.GetMessage(1, 0));
  EXPECT_FALSE(common.FindParamSetByName("x"));
  EXPECT_EQ(common.GetCount(0), 0u);
  EXPECT_FALSE(list.HasMap("x"));
  EXPECT_EQ(list.GetMapName(0), nullptr);
  EXPECT_EQ(enemies.FindIndexA(0), -1);
  EXPECT_EQ(enemies.FindIndexB(0), -1);
  EXPECT_EQ(manage.GetCount(0), 0u);
  EXPECT_FALSE(objects.HasId(0));
  uint32_t out = 7;
  EXPECT_FALSE(objects.ReadSlotValue("x", 0, &out));
  EXPECT_EQ(out, 7u);
  EXPECT_EQ(objects.FindPlacement("x"), nullptr);
  EXPECT_EQ(names.FindValue("x"), nullptr);
  EXPECT_EQ(names.GetCount(), 0u);
  EXPECT_EQ(pack.GetEntryCount(), 0u);
  EXPECT_FALSE(pack.HasEntry(0));
  EXPECT_EQ(pack.GetEntry(0), nullptr);
  for (AIFileBase* f : std::initializer_list<AIFileBase*>{&data, &messages, &common, &list, &enemies, &manage, &objects,
                                                          &names, &pack}) {
    EXPECT_FALSE(f->IsReady());
    EXPECT_FALSE(f->IsBusy());
    f->Release();  // nothing to free
  }
}

TEST(FieldDataFile, PackViewsAndLists) {
  // Only the closing entry: refused.
  tools::Fps4Options o;
  NpcPackFile pack;
  EXPECT_FALSE(Take(pack, tools::WriteFps4({}, o).pack));
  EXPECT_EQ(pack.GetError(), "pack without entries");
  EXPECT_FALSE(pack.IsReady());
  // Entries 0 and 2 present, 1 marked absent.
  std::vector<tools::Fps4Entry> entries(3);
  entries[0].name = "A";
  entries[0].data = Bytes(40, 1);
  entries[1].name = "B";
  entries[1].noData = true;
  entries[2].name = "C";
  entries[2].data = Bytes(8, 3);
  ASSERT_TRUE(Take(pack, tools::WriteFps4(entries, o).pack)) << pack.GetError();
  EXPECT_EQ(pack.GetEntryCount(), 3u);
  EXPECT_TRUE(pack.HasEntry(0));
  EXPECT_FALSE(pack.HasEntry(1));
  EXPECT_EQ(pack.GetEntry(1), nullptr);
  EXPECT_EQ(pack.GetEntrySize(0), 40u);
  EXPECT_EQ(static_cast<const uint8_t*>(pack.GetEntry(2))[0], 3);
  EXPECT_FALSE(pack.HasEntry(3));
  // Not a pack at all.
  EXPECT_FALSE(Take(pack, Bytes(64, 0)));
  // Rows of no fields: a count of half a billion fits the table, and none of
  // them has data. Refused before anything is set aside for them.
  {
    tools::Fps4Options none;
    none.fieldMask = 0;
    Bytes rows = tools::WriteFps4(entries, none).pack;
    base::StoreU32BE(&rows[4], 0x1FFFE4F6u);
    EXPECT_FALSE(Take(pack, rows));
    EXPECT_EQ(pack.GetError(), "pack entries without offsets");
  }

  // Name lists: the later duplicate wins; names within their rows.
  AIListFile names;
  ASSERT_TRUE(Take(names, tools::WriteAiList({{"k", "first"}, {"j", "x"}, {"k", "second"}})));
  EXPECT_STREQ(names.FindValue("k"), "second");
  EXPECT_TRUE(names.HasName("j"));
  EXPECT_FALSE(names.HasName(nullptr));
  EXPECT_STREQ(names.GetName(2), "k");
  EXPECT_EQ(names.GetName(3), nullptr);
  NpcListFile list;
  ASSERT_TRUE(Take(list, tools::WriteNpcList({{"mysd34", "old"}, {"evet00", "ev"}, {"mysd34", "new"}})));
  EXPECT_STREQ(list.GetPackName("mysd34"), "new");
  EXPECT_FALSE(list.HasMap(nullptr));
  EXPECT_FALSE(list.HasMap("MYSD34"));
  EXPECT_EQ(list.GetMapName(3), nullptr);
  EXPECT_EQ(list.GetRowCount(), 3u);
}

TEST(FieldDataFile, PeopleMessagesAndSettings) {
  NpcDataFile data;
  ASSERT_TRUE(Take(data, PersonData()));
  // Day and night variants; one with neither bit is never used.
  EXPECT_TRUE(NpcVariantUsedAt(data.GetSubEntry(100, 0), false));
  EXPECT_FALSE(NpcVariantUsedAt(data.GetSubEntry(100, 0), true));
  EXPECT_TRUE(NpcVariantUsedAt(data.GetSubEntry(100, 1), true));
  EXPECT_FALSE(NpcVariantUsedAt(data.GetSubEntry(100, 2), false));
  EXPECT_FALSE(NpcVariantUsedAt(data.GetSubEntry(100, 2), true));
  EXPECT_FALSE(NpcVariantUsedAt(FieldRow{}, false));
  // Turn motions, and none without a base name.
  char name[32] = "keep";
  ASSERT_TRUE(data.GetTurnMotionName(data.GetSubEntry(100, 0), true, name, sizeof name));
  EXPECT_STREQ(name, "MAN_WALK_TURN_R");
  ASSERT_TRUE(data.GetTurnMotionName(data.GetSubEntry(100, 0), false, name, sizeof name));
  EXPECT_STREQ(name, "MAN_WALK_TURN_L");
  std::strcpy(name, "keep");
  EXPECT_FALSE(data.GetTurnMotionName(data.GetSubEntry(100, 1), true, name, sizeof name));
  EXPECT_FALSE(data.GetTurnMotionName(data.GetSubEntry(100, 0), true, name, 8));  // no room
  EXPECT_STREQ(name, "keep");
  // The parameter set a variant names, in this file.
  const FieldRow set = data.GetVariantParamSet(0, 0);
  ASSERT_TRUE(set);
  EXPECT_EQ(set.I16(8), 40);
  EXPECT_EQ(data.FindParamSetByName("fast").I16(10), 200);
  EXPECT_FALSE(data.GetParamSet(2));
  EXPECT_FALSE(data.GetVariantParamSet(0, 1));  // names none

  // Messages: the later list with an id wins; counts; strings or none.
  NpcMessageFile messages;
  tools::NpcMessageDesc hello{0, 10, 500, 0x04, "wave", ""}, bye{0, 10, 501, 0x00, "", "bow"};
  ASSERT_TRUE(Take(messages, tools::WriteNpcMessages({{100, {hello}}, {100, {hello, bye}}, {7, {}}}, 42)));
  EXPECT_EQ(messages.GetCount(), 3u);
  EXPECT_EQ(messages.FindById(100), messages.GetList(1));
  EXPECT_EQ(messages.GetMessageCount(-1), 42);
  EXPECT_EQ(messages.GetMessageCount(1), 2);
  EXPECT_EQ(messages.GetMessage(100, 1).U32(8), 501u);
  EXPECT_FALSE(messages.GetMessage(100, 2));
  EXPECT_FALSE(messages.GetMessage(7, 0));
  EXPECT_STREQ(messages.GetString(messages.GetMessage(100, 0).U64(32)), "wave");
  EXPECT_EQ(messages.GetMessage(100, 1).U64(32), 0u);

  // Common settings and reaction bits: the clearing bit is tested first.
  NpcCommonFile common;
  tools::NpcReactionSetDesc calm{"calm", {1, 2, 3}, 0x09};
  ASSERT_TRUE(Take(common, tools::WriteNpcCommon({{"walk", 50, 100, 300}}, {calm})));
  EXPECT_EQ(common.GetCount(0), 1u);
  EXPECT_EQ(common.GetCount(1), 1u);
  EXPECT_EQ(common.GetCount(2), 0u);
  const FieldRow reaction = common.FindReactionSetByName("calm");
  ASSERT_TRUE(reaction);
  EXPECT_EQ(reaction.U8(10), 2);
  NpcReactionSwitches s{true, false, true};
  ApplyNpcReactionBits(reaction.U32(16), &s);
  EXPECT_FALSE(s.sightIgnoresHeight);     // bit 0 clears although bit 3 sets
  EXPECT_TRUE(s.hearingIgnoresHeight);    // bit 3 sets
  EXPECT_TRUE(s.territoryIgnoresHeight);  // neither bit 4 nor 5: kept
  ApplyNpcReactionBits(0x0C | 0x30, &s);
  EXPECT_FALSE(s.hearingIgnoresHeight);  // bit 2 clears
  EXPECT_TRUE(s.sightIgnoresHeight);
  EXPECT_FALSE(s.territoryIgnoresHeight);  // bit 4 clears although bit 5 sets
  ApplyNpcReactionBits(0x20, &s);
  EXPECT_TRUE(s.territoryIgnoresHeight);
}

TEST(FieldDataFile, EnemiesAndMapObjects) {
  EnemyDataFile enemies;
  tools::EnemyVariantDesc wolf{"WOLF", 0, 0, 0, 0, 1, "", ""};
  ASSERT_TRUE(Take(
      enemies, tools::WriteEnemyData({{1, "wolf", 3, {wolf}}, {2, "bat", 5, {wolf}}, {3, "rat", 3, {}}}, {}, {}, 7)));
  EXPECT_FALSE(enemies.GetParamSet(0));  // no parameter sets in the file
  EXPECT_FALSE(enemies.FindParamSetByName("x"));
  EXPECT_FALSE(enemies.GetVariantReactionSet(0, 0));
  EXPECT_EQ(enemies.GetVariantCount(-1), 7);
  EXPECT_EQ(enemies.FindIndexA(3), -1);  // no index until built
  enemies.BuildAreaIndex();
  EXPECT_EQ(enemies.FindIndexA(3), 0);
  EXPECT_EQ(enemies.FindIndexB(3), 2);  // entries 0 and 2
  EXPECT_EQ(enemies.FindIndexA(5), 1);
  EXPECT_EQ(enemies.FindIndexA(4), -1);
  EnemyDataFile withSets;
  tools::EnemyVariantDesc armed = wolf;
  armed.paramSet = "chase";
  armed.reactionSet = "shy";
  ASSERT_TRUE(
      Take(withSets, tools::WriteEnemyData({{1, "wolf", 0, {armed}}}, {{"chase", 1, 2, 3}}, {{"shy", {}, 0x20}})));
  EXPECT_EQ(withSets.GetVariantParamSet(0, 0).I16(16), 3);
  EXPECT_EQ(withSets.GetVariantReactionSet(0, 0).U32(16), 0x20u);

  EnemyManageFile manage;
  std::vector<tools::EnemyManageRowDesc> tables[3] = {{{"WOLF", 4, 30}}, {{"BAT", 0, 1}, {"RAT", 0, 2}}, {}};
  ASSERT_TRUE(Take(manage, tools::WriteEnemyManage(tables)));
  EXPECT_EQ(manage.GetCount(0), 1u);
  EXPECT_EQ(manage.GetCount(1), 2u);
  EXPECT_EQ(manage.GetCount(2), 0u);
  EXPECT_EQ(manage.GetCount(3), 0u);
  EXPECT_EQ(manage.GetCount(-1), 0u);
  EXPECT_STREQ(manage.GetString(manage.GetRowB(1).U64(0)), "RAT");
  EXPECT_FALSE(manage.GetRowC(0));

  // Map objects: slots by kind, positions as 12-byte elements.
  tools::MapObjectDesc door{"door", 10, {1, 2, 3}, {{1, 77, ""}, {3, 0, "open"}, {2, 5, ""}, {0, 9, ""}}, 0x40};
  tools::MapObjectDesc box{"box", 11, {4, 5, 6}, {}, 0};
  MapObjectFile common, own;
  ASSERT_TRUE(Take(common, tools::WriteMapObjects({door, box})));
  tools::MapObjectDesc door2 = door;
  door2.flags = 0x80;
  ASSERT_TRUE(Take(own, tools::WriteMapObjects({door2})));
  EXPECT_EQ(common.GetSlotKind("door", 1), 3);
  uint32_t value = 123;
  EXPECT_FALSE(common.ReadSlotValue("door", 1, &value));  // a string slot is no number
  EXPECT_EQ(value, 123u);
  EXPECT_TRUE(common.ReadSlotValue("door", 0, &value));
  EXPECT_EQ(value, 77u);
  EXPECT_TRUE(common.ReadSlotValue("door", 2, &value));
  EXPECT_EQ(value, 5u);
  EXPECT_FALSE(common.ReadSlotValue("door", 3, &value));  // empty
  EXPECT_EQ(common.GetSlotKind("door", 4), 0);            // slot 4 refused
  EXPECT_FALSE(common.ReadSlotValue("door", 4, &value));
  EXPECT_FALSE(common.IsStringSlot("door", 4, &value));
  EXPECT_TRUE(common.IsStringSlot("door", 1, &value));
  EXPECT_FALSE(common.IsStringSlot("door", 1, nullptr));
  EXPECT_STREQ(common.GetSlotString(common.FindByName("door"), 1), "open");
  const uint8_t* at = common.FindPlacement("box");
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(base::LoadF32LE(at + 4), 5.0f);
  EXPECT_EQ(at - common.FindPlacement("door"), 12);
  EXPECT_EQ(common.GetFlags("door"), 0x40u);
  // A row of another file is not this file's.
  EXPECT_EQ(common.GetFlags(own.FindByName("door")), 0u);
  // Lookups by id answer from the map's file before the common one.
  RefreshMapObjectFiles(&own, &common);
  FieldRow row;
  EXPECT_EQ(FindMapObjectFileById(10, &row), &own);
  EXPECT_EQ(own.GetFlags(row), 0x80u);
  EXPECT_EQ(FindMapObjectFileById(11, &row), &common);
  EXPECT_EQ(FindMapObjectFileById(12, &row), nullptr);
  MapObjectFile empty;
  RefreshMapObjectFiles(&empty, &common);
  EXPECT_EQ(FindMapObjectFileById(10, &row), &common);
  RefreshMapObjectFiles(nullptr, nullptr);
  // A string slot outside the string area refuses the file.
  Bytes bad = tools::WriteMapObjects({door});
  base::StoreU32LE(&bad[base::LoadU32LE(&bad[12]) + 24], uint32_t(bad.size()));
  EXPECT_FALSE(Take(common, bad));
  EXPECT_NE(common.GetError().find("string slot"), std::string::npos);
}

// References kept as ids: the map's file (slot 0) answers before the common
// one, a file that is not ready takes no slot, and the iterator walks one
// slot's rows, all or those of one flags value.
TEST(FieldDataFile, MapObjectReferences) {
  tools::MapObjectDesc door{"door", 10, {1, 2, 3}, {{1, 77, ""}, {3, 0, "open"}, {}, {}}, 0x40};
  tools::MapObjectDesc box{"box", 11, {4, 5, 6}, {}, 0x40};
  tools::MapObjectDesc well{"well", 12, {7, 8, 9}, {}, 0};
  MapObjectFile common, own;
  ASSERT_TRUE(Take(common, tools::WriteMapObjects({door, box, well})));
  tools::MapObjectDesc door2{"gate", 10, {-1, -2, -3}, {{2, 5, ""}, {}, {}, {}}, 0x80};
  ASSERT_TRUE(Take(own, tools::WriteMapObjects({door2})));

  RefreshMapObjectFiles(&own, &common);
  MapObjectRef ref;
  EXPECT_FALSE(MapObjectRefIsValid(ref));  // -1: none
  EXPECT_EQ(MapObjectRefGetFlags(ref), -1);
  ASSERT_TRUE(MapObjectRefSetByName(&ref, "door"));  // only in the common file
  EXPECT_EQ(ref.id, 10);
  // Id 10 is in both: the map's file answers.
  EXPECT_STREQ(MapObjectRefGetName(ref), "gate");
  EXPECT_EQ(MapObjectRefGetFlags(ref), 0x80);
  float p[3] = {};
  ASSERT_TRUE(MapObjectRefGetPosition(ref, p));
  EXPECT_EQ(p[2], -3.0f);
  uint32_t v = 0;
  EXPECT_TRUE(MapObjectRefGetSlotValue(ref, 0, &v));
  EXPECT_EQ(v, 5u);
  EXPECT_FALSE(MapObjectRefHasSlot(ref, 1));
  ASSERT_TRUE(MapObjectRefSetByIndex(&ref, 1, 0));
  EXPECT_EQ(ref.id, 10);
  ASSERT_TRUE(MapObjectRefSetByIndex(&ref, 1, 1));
  EXPECT_EQ(ref.id, 11);
  EXPECT_FALSE(MapObjectRefSetByIndex(&ref, 1, 3));
  EXPECT_FALSE(MapObjectRefSetByName(&ref, "nothing"));
  EXPECT_EQ(ref.id, 11);  // untouched

  MapObjectIterator it;
  std::vector<int32_t> ids;
  MapObjectIteratorBegin(&it, 1, true, 0x40);
  for (MapObjectRef r; MapObjectIteratorNext(&it, &r);) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{10, 11}));
  ids.clear();
  MapObjectIteratorBegin(&it, 1, false, 0);
  for (MapObjectRef r; MapObjectIteratorNext(&it, &r);) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{10, 11, 12}));

  // Without the map's file the common one answers for id 10 with its slots.
  MapObjectFile empty;
  RefreshMapObjectFiles(&empty, &common);
  ref.id = 10;
  EXPECT_STREQ(MapObjectRefGetSlotString(ref, 1), "open");
  EXPECT_EQ(MapObjectRefGetSlotKind(ref, 1), 3);
  EXPECT_FALSE(MapObjectRefGetSlotValue(ref, 1, &v));
  MapObjectIteratorBegin(&it, 0, false, 0);
  EXPECT_FALSE(MapObjectIteratorNext(&it, nullptr));
  RefreshMapObjectFiles(nullptr, nullptr);
  EXPECT_FALSE(MapObjectRefIsValid(ref));
}

struct FieldFileLoads : ::testing::Test {
  engine::file::SimDevice sim;
  FieldFileLoads() {
    TaskSystemInit();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
  }
  void Write(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(sim.folder.Path(path)).parent_path());
    ASSERT_TRUE(tools::WriteFileBytes(sim.folder.Path(path), bytes));
  }
  static bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
      if (done()) return true;
      TaskRunQueue(1);
      TaskRunQueue(2);
      ThreadSleep(1);
    }
    return done();
  }
};

TEST_F(FieldFileLoads, LoadsFinishAndCancel) {
  Write("npc/list.dat", tools::WriteKwzcZlib(tools::WriteNpcList({{"mysd34", "mysd"}})));
  Write("npc/plain.dat", tools::WriteNpcList({{"evet00", "ev"}}));
  NpcListFile list;
  EXPECT_FALSE(list.Load(nullptr, true, true));
  // Waited for (the plain file: unpacking runs on the busy queue, which
  // this test drives itself).
  ASSERT_TRUE(list.Load("npc/plain.dat", true, false));
  ASSERT_TRUE(list.IsReady()) << list.GetError();
  EXPECT_STREQ(list.GetPackName("evet00"), "ev");
  // Loading again replaces it; in the background, unpacked by the file
  // system and finished by FinishLoad.
  ASSERT_TRUE(list.Load("npc/list.dat", false, true));
  EXPECT_FALSE(list.IsReady());
  ASSERT_TRUE(Until([&] { return !list.IsBusy(); }));
  EXPECT_TRUE(list.FinishLoad()) << list.GetError();
  EXPECT_STREQ(list.GetPackName("mysd34"), "mysd");
  EXPECT_EQ(list.GetPackName("evet00"), nullptr);
  // A missing file leaves the object empty.
  NpcListFile missing;
  missing.Load("npc/none.dat", false, true);
  ASSERT_TRUE(Until([&] { return !missing.IsBusy(); }));
  EXPECT_FALSE(missing.FinishLoad());
  EXPECT_FALSE(missing.IsReady());
  // A wrong magic read from disk: empty, the handle freed.
  Write("npc/wrong.dat", tools::WriteAiList({{"a", "b"}}));
  NpcListFile wrong;
  ASSERT_TRUE(wrong.Load("npc/wrong.dat", true, false));
  EXPECT_FALSE(wrong.IsReady());
  EXPECT_EQ(wrong.GetError(), "wrong magic");
  EXPECT_EQ(wrong.GetFileHandle(), 0u);
  // Released during its read: the read is cancelled and nothing arrives.
  const int before = FileHandleCount();
  NpcListFile cancelled;
  ASSERT_TRUE(cancelled.Load("npc/list.dat", false, true));
  cancelled.Release();
  EXPECT_FALSE(cancelled.IsBusy());
  ASSERT_TRUE(Until([&] { return FileHandleCount() <= before; }));
  EXPECT_FALSE(cancelled.FinishLoad());
  EXPECT_FALSE(cancelled.IsReady());
}

}  // namespace
