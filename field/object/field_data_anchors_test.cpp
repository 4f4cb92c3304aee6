// The field data writer against files laid out by Python's struct module,
// and files packed by Python's zlib and lzma read back through Create.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "field/object/anchors/field_data_anchors.h"
#include "field/object/map_object_file.h"
#include "field/object/npc_files.h"
#include "tools/field_data_writer.h"

namespace {

using tools::Bytes;

template <size_t N>
Bytes Of(const unsigned char (&a)[N]) {
  return Bytes(a, a + N);
}

TEST(FieldDataAnchors, WriterMatchesAnIndependentLayout) {
  EXPECT_EQ(tools::WriteNpcList({{"mysd34", "mysd"}, {"evet00", "ev"}, {"mysd34", "mysd2"}}),
            Of(field_data_anchors::kNpcList));
  EXPECT_EQ(tools::WriteNpcMessages({{100, {{0, 10, 500, 4, "wave", ""}, {11, 99, 501, 8, "", "bow"}}}, {-7, {}}}),
            Of(field_data_anchors::kMessages));
  tools::MapObjectDesc door{"door", 10, {1.0f, 2.5f, -3.0f}, {{1, 77, ""}, {3, 0, "open"}, {2, 5, ""}, {}}, 0x40};
  tools::MapObjectDesc box{"box", 11, {4, 5, 6}, {}, 0};
  EXPECT_EQ(tools::WriteMapObjects({door, box}), Of(field_data_anchors::kMapObjects));
}

TEST(FieldDataAnchors, PythonPackedFilesReadBack) {
  struct Case {
    const char* what;
    Bytes packed, plain;
  };
  const Case lists[] = {{"zlib", Of(field_data_anchors::kNpcListZlib), Of(field_data_anchors::kNpcList)},
                        {"lzma", Of(field_data_anchors::kNpcListLzma), Of(field_data_anchors::kNpcList)}};
  for (const Case& c : lists) {
    SCOPED_TRACE(c.what);
    NpcListFile list;
    ASSERT_TRUE(list.Create(c.packed.data(), c.packed.size(), true)) << list.GetError();
    ASSERT_EQ(list.GetSize(), c.plain.size());
    EXPECT_EQ(std::memcmp(list.GetData(), c.plain.data(), c.plain.size()), 0);
    EXPECT_STREQ(list.GetPackName("mysd34"), "mysd2");
    EXPECT_STREQ(list.GetPackName("evet00"), "ev");
  }
  for (const Bytes& packed : {Of(field_data_anchors::kMessagesZlib), Of(field_data_anchors::kMessagesLzma)}) {
    NpcMessageFile messages;
    ASSERT_TRUE(messages.Create(packed.data(), packed.size(), true)) << messages.GetError();
    EXPECT_EQ(messages.GetMessage(100, 1).U32(8), 501u);
    EXPECT_STREQ(messages.GetString(messages.GetMessage(100, 1).U64(40)), "bow");
    EXPECT_TRUE(messages.FindById(-7));
    EXPECT_EQ(messages.GetMessageCount(-1), 2);
  }
  for (const Bytes& packed : {Of(field_data_anchors::kMapObjectsZlib), Of(field_data_anchors::kMapObjectsLzma)}) {
    MapObjectFile objects;
    ASSERT_TRUE(objects.Create(packed.data(), packed.size(), true)) << objects.GetError();
    EXPECT_EQ(base::LoadF32LE(objects.FindPlacement("door") + 4), 2.5f);
    EXPECT_STREQ(objects.GetSlotString(objects.FindById(10), 1), "open");
  }
}

}  // namespace
