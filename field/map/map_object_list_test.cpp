// The map object list: the big-endian image unpacked and swapped, names
// found without regard to case (the first of names differing only in case),
// and files that do not unpack or do not fit refused with the list left
// empty.
#include "field/map/map_object_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/bytes.h"
#include "engine/file/file_test_util.h"
#include "tools/field_view_writer.h"
#include "tools/packed_writer.h"

namespace {

std::vector<tools::MapObjectListEntry> Objects() {
  return {{"Lamp", 7, {1.5f, -2.0f, 300.0f}}, {"", 8, {}}, {"LAMP", 9, {4, 5, 6}}, {"door", 0xA0B0C0D0u, {0, 1, 2}}};
}

TEST(MapObjectList, NamesFoundInAnyCase) {
  const tools::Bytes file = tools::WriteMapObjectList(Objects());
  MapObjectList list;
  ASSERT_TRUE(list.Load(file.data(), file.size()));
  EXPECT_EQ(list.ObjectCount(), 4u);
  EXPECT_EQ(list.NodeCount(), 2u);  // Lamp/LAMP make one, the unnamed none
  MapObject o;
  ASSERT_TRUE(list.Find("lAmP", &o));
  EXPECT_STREQ(o.name, "Lamp");
  EXPECT_EQ(o.value, 7u);
  EXPECT_EQ(o.position.x, 1.5f);
  EXPECT_EQ(o.position.y, -2.0f);
  EXPECT_EQ(o.position.z, 300.0f);
  ASSERT_TRUE(list.Find("DOOR", &o));
  EXPECT_EQ(o.value, 0xA0B0C0D0u);
  EXPECT_FALSE(list.Find("lamps", &o));
  EXPECT_FALSE(list.Find(nullptr, &o));
  ASSERT_TRUE(list.GetObject(1, &o));
  EXPECT_EQ(o.name, nullptr);
  EXPECT_EQ(o.value, 8u);
  EXPECT_FALSE(list.GetObject(4, &o));
}

TEST(MapObjectList, FilesThatDoNotFit) {
  const tools::Bytes image = tools::WriteMapObjectImage(Objects());
  auto refused = [](const tools::Bytes& bad) {
    const tools::Bytes file = tools::WriteKwzcZlib(bad);
    MapObjectList list;
    const base::Status s = list.Load(file.data(), file.size());
    return !s && list.NodeCount() == 0 && list.ObjectCount() == 0 && !list.Find("lamp", nullptr);
  };
  EXPECT_FALSE(refused(image));
  EXPECT_TRUE(refused(tools::Bytes(image.begin(), image.begin() + 31)));
  struct Damage {
    size_t at;
    uint32_t value;
  } damages[] = {
      {16, 1000},                        // name table past the end
      {24, 1000},                        // object table past the end
      {28, uint32_t(image.size() + 1)},  // string area past the end
      {32 + 4 * 8, 0x9000},              // the first object's name beyond the string area
  };
  for (const Damage& d : damages) {
    tools::Bytes bad = image;
    base::StoreU32BE(bad.data() + d.at, d.value);
    EXPECT_TRUE(refused(bad)) << d.at;
  }
  // A name field above 0x10000 is no offset: the object has no name.
  tools::Bytes far = image;
  base::StoreU32BE(far.data() + 32 + 4 * 8, 0x20000);
  const tools::Bytes file = tools::WriteKwzcZlib(far);
  MapObjectList list;
  ASSERT_TRUE(list.Load(file.data(), file.size()));
  EXPECT_EQ(list.NodeCount(), 2u);  // LAMP now stands for the name
  MapObject o;
  ASSERT_TRUE(list.Find("lamp", &o));
  EXPECT_EQ(o.value, 9u);

  tools::Bytes packed = tools::WriteMapObjectList(Objects());
  packed[packed.size() - 2] ^= 0x55;
  EXPECT_FALSE(list.Load(packed.data(), packed.size()));
  EXPECT_EQ(list.NodeCount(), 0u);
  EXPECT_FALSE(list.Load(nullptr, 0));
}

TEST(MapObjectList, LoadedFromTheDataFolder) {
  engine::file::SimDevice sim;
  MapObject o;
  EXPECT_FALSE(LoadMapObjectList());
  EXPECT_FALSE(FindMapObject("lamp", &o));
  std::filesystem::create_directories(sim.folder.Path("map"));
  ASSERT_TRUE(tools::WriteFileBytes(sim.folder.Path("map/mapobject.dat"), tools::WriteMapObjectList(Objects())));
  ASSERT_TRUE(LoadMapObjectList());
  ASSERT_TRUE(FindMapObject("LAMP", &o));
  EXPECT_EQ(o.value, 7u);
}

}  // namespace
