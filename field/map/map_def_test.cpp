// The event preset library: lookups by type number and name (the type
// decides, a name of another type is not found), the first of equal names,
// the big-endian pack header swapped once, names in order, entries whose
// code, name or data do not fit, unpacking through the checked
// decompressor, and the pack loaded from the data folder.
#include "field/map/map_def.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_test_util.h"
#include "engine/file/fps4.h"
#include "field/map/fog_data.h"
#include "tools/env_data_writer.h"
#include "tools/field_view_writer.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"

namespace {

tools::Bytes Image(const std::string& tag) {
  tools::Bytes b(tag.begin(), tag.end());
  b.push_back(0);
  return b;
}

tools::Bytes FogImage(float value) {
  tools::FogDataDesc d;
  tools::FogADesc a;
  a.name = "A";
  a.value1 = value;
  d.a = {a};
  return tools::WriteFogData(d, base::Endian::Big);
}

std::vector<tools::MapDefDesc> Presets() {
  return {{"FOG", "FOG_DEFAULT", FogImage(7.0f)}, {"LIT", "LIT_NIGHT", Image("light")},
          {"PST", "PST_GLOW", Image("post")},     {"SKY", "SKY_STORM", Image("sky")},
          {"WTR", "WTR_SEA", Image("water")},     {"FOG", "FOG_DEFAULT", Image("second")},
          {"FOG", "FOG_CAVE", Image("cave")}};
}

std::string Unpacked(base::ByteView packed) {
  base::Result<std::vector<uint8_t>> image = UnpackMapDef(packed);
  if (!image) return "<" + image.error().what + ">";
  return std::string(image->begin(), image->end());
}

TEST(MapDefs, LookupsByTypeAndName) {
  tools::Bytes pack = tools::WriteEventMapDefs(Presets());
  MapDefLibrary lib;
  ASSERT_TRUE(lib.Bind(pack.data(), pack.size()));

  // The fog preset unpacks to a fog image that a fog view binds; of the two
  // entries named FOG_DEFAULT the first is returned.
  base::Result<std::vector<uint8_t>> fog = UnpackMapDef(lib.Find(0, "FOG_DEFAULT"));
  ASSERT_TRUE(fog);
  FogDataView view;
  ASSERT_TRUE(view.Bind(fog->data(), fog->size()));
  EXPECT_EQ(base::LoadF32LE(view.FindSectionA("A") + 8), 7.0f);

  struct Case {
    int k;
    const char* name;
    std::string want;  // empty: not found
  } cases[] = {
      {1, "LIT_NIGHT", std::string("light", 6)},
      {2, "PST_GLOW", std::string("post", 5)},
      {3, "SKY_STORM", std::string("sky", 4)},
      {4, "WTR_SEA", std::string("water", 6)},
      {3, "WTR_SEA", ""},  // K = 3 searches the sky presets only
      {0, "fog_default", ""},
      {0, "LIT_NIGHT", ""},
      {5, "WTR_SEA", ""},
      {-1, "FOG_CAVE", ""},
      {0, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.k) + " " + (c.name ? c.name : "(null)"));
    const base::ByteView found = lib.Find(c.k, c.name);
    if (c.want.empty()) {
      EXPECT_EQ(found.data(), nullptr);
    } else {
      EXPECT_EQ(Unpacked(found), c.want);
    }
  }

  std::vector<std::string> names{"kept"};
  ASSERT_TRUE(lib.FindType(0, &names));
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "FOG_CAVE", "FOG_DEFAULT"}));
  EXPECT_FALSE(lib.FindType(5, &names));
  tools::Bytes onlyFog = tools::WriteEventMapDefs({{"FOG", "F", Image("f")}});
  ASSERT_TRUE(lib.Bind(onlyFog.data(), onlyFog.size()));
  EXPECT_FALSE(lib.FindType(4, &names));
}

TEST(MapDefs, BigEndianHeaderSwappedOnce) {
  tools::Bytes pack = tools::WriteEventMapDefs(Presets());
  ASSERT_GT(base::LoadU32BE(pack.data() + 4), 0u);  // written big-endian
  MapDefLibrary lib;
  ASSERT_TRUE(lib.Bind(pack.data(), pack.size()));
  const tools::Bytes once = pack;
  EXPECT_NE(once, tools::WriteEventMapDefs(Presets()));  // swapped in place
  for (int round = 0; round < 2; ++round) {
    MapDefLibrary again;
    ASSERT_TRUE(again.Bind(pack.data(), pack.size()));
    EXPECT_EQ(Unpacked(again.Find(4, "WTR_SEA")), std::string("water", 6));
    EXPECT_EQ(Unpacked(lib.Find(4, "WTR_SEA")), std::string("water", 6));
    EXPECT_EQ(pack, once);
  }
}

// Damages the pack written from `defs` and binds it.
struct Damaged {
  tools::Bytes pack;
  MapDefLibrary lib;
  uint32_t table = 0, mask = 0, stride = 0;
  explicit Damaged(const std::vector<tools::MapDefDesc>& defs) : pack(tools::WriteEventMapDefs(defs)) {
    SwapFPS4Header(pack.data(), pack.size());
    table = base::LoadU32LE(pack.data() + 8);
    stride = base::LoadU16LE(pack.data() + 16);
    mask = base::LoadU16LE(pack.data() + 18);
  }
  uint8_t* Field(uint32_t entry, uint32_t field) {
    return pack.data() + table + entry * stride + FPS4FieldPosition(mask, field);
  }
};

TEST(MapDefs, EntriesThatDoNotFitAreLeftOut) {
  const std::vector<tools::MapDefDesc> defs = {
      {"FOG", "A", Image("a")}, {"FOG", "B", Image("b")}, {"FOG", "C", Image("c")}, {"WTR", "D", Image("d")}};
  Damaged d(defs);
  std::memcpy(d.Field(0, kFPS4FieldTypeTag), "FOGX", 4);                       // a code of four letters
  base::StoreU32BE(d.Field(1, kFPS4FieldPath), uint32_t(d.pack.size() + 10));  // name outside
  // C's data reaches past the pack.
  base::StoreU32BE(d.Field(2, kFPS4FieldSize), uint32_t(d.pack.size()));
  ASSERT_TRUE(d.lib.Bind(d.pack.data(), d.pack.size()));
  for (const char* name : {"A", "B", "C"}) EXPECT_EQ(d.lib.Find(0, name).data(), nullptr) << name;
  EXPECT_EQ(Unpacked(d.lib.Find(4, "D")), std::string("d", 2));
  std::vector<std::string> names;
  ASSERT_TRUE(d.lib.FindType(0, &names));
  EXPECT_EQ(names, std::vector<std::string>{"C"});  // indexed, but its data is refused
}

TEST(MapDefs, PacksAndPresetsThatDoNotRead) {
  MapDefLibrary lib;
  EXPECT_FALSE(lib.Bind(nullptr, 0));
  tools::Bytes pack = tools::WriteEventMapDefs(Presets());
  tools::Bytes cut(pack.begin(), pack.begin() + 40);
  EXPECT_FALSE(lib.Bind(cut.data(), cut.size()));
  EXPECT_FALSE(lib.IsBound());
  // Without the type-tag and path fields there is nothing to index by.
  tools::Fps4Entry e;
  e.name = "X";
  e.data = tools::WritePackedStored(Image("x"));
  tools::Bytes plain = tools::WriteFps4({e}, tools::Fps4Options{}).pack;
  EXPECT_FALSE(lib.Bind(plain.data(), plain.size()));

  // A preset that does not unpack says why.
  const tools::Bytes good = tools::WriteKwzcZlib(Image("preset"));
  tools::Bytes broken = good;
  broken[broken.size() - 3] ^= 0xFF;
  EXPECT_EQ(Unpacked(base::ByteView(good.data(), good.size())), std::string("preset", 7));
  EXPECT_FALSE(UnpackMapDef(base::ByteView(broken.data(), broken.size())));
  EXPECT_FALSE(UnpackMapDef(base::ByteView(good.data(), 10)));
  EXPECT_FALSE(UnpackMapDef(base::ByteView()));
}

TEST(MapDefs, LoadedFromTheDataFolder) {
  engine::file::SimDevice sim;
  EXPECT_FALSE(LoadEventMapDefs());
  EXPECT_EQ(FindMapDef(0, "FOG_DEFAULT").data(), nullptr);
  std::filesystem::create_directories(sim.folder.Path("common"));
  ASSERT_TRUE(tools::WriteFileBytes(sim.folder.Path("common/eventmapdef.dat"), tools::WriteEventMapDefs(Presets())));
  ASSERT_TRUE(LoadEventMapDefs());
  EXPECT_EQ(Unpacked(FindMapDef(2, "PST_GLOW")), std::string("post", 5));
  std::vector<std::string> names;
  EXPECT_TRUE(FindMapDefType(3, &names));
  EXPECT_EQ(names, std::vector<std::string>{"SKY_STORM"});
  ASSERT_TRUE(tools::WriteFileBytes(sim.folder.Path("common/eventmapdef.dat"), tools::Bytes(8, 0)));
  EXPECT_FALSE(LoadEventMapDefs());  // the old presets go with the old image
  EXPECT_EQ(FindMapDef(2, "PST_GLOW").data(), nullptr);
  EXPECT_FALSE(FindMapDefType(3, &names));
}

}  // namespace
