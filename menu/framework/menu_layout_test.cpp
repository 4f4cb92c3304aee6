/*
 * Builds layout images in memory with the layout writer and checks what the walk makes of them.
 * Most cases fill a description, write it to bytes and apply those to a test object whose class
 * name selects the set, then compare its sprites, base offset and children. The last case damages
 * the description before writing or the bytes after it, and asks both the check and the walk about
 * the result.
 */
#include "menu/framework/menu_layout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/bytes.h"
#include "menu/framework/menu_test_util.h"
#include "tools/menu_layout_writer.h"

namespace {

using menu_test::TestObj;
using tools::MenuLayoutDesc;
using tools::MenuLayoutSet;
using tools::MenuLayoutSprite;

// The texture name is in lower case so that the first test can see it come back as "U_PANEL".
MenuLayoutSprite Sprite(int32_t id, float x) {
  MenuLayoutSprite s;
  s.id = id;
  s.rest.x = x;
  s.texture = "u_panel";
  return s;
}

// A temporary image is enough here, as the walk copies each record out before handing it over.
void Apply(CMenuObjBase* o, const tools::Bytes& image) { o->ApplyLayout(image.data(), image.size()); }

TEST(MenuLayout, NamesMatchWithAndWithoutTheClassPrefix) {
  // The object's own name keeps its "class " prefix in both rounds, so one round compares unlike
  // spellings and the other like ones.
  for (const char* name : {"class CMenuObjTop", "CMenuObjTop"}) {
    MenuLayoutDesc desc;
    MenuLayoutSet set;
    set.name = name;
    set.base[0] = 12;
    set.base[2] = -3;
    set.sprites = {Sprite(5, 40)};
    desc.sets = {set};
    const tools::Bytes image = tools::WriteMenuLayout(desc);
    TestObj o(nullptr, "class CMenuObjTop");
    Apply(&o, image);
    // Stops the test here if the sprite is absent, since the next lines use the FindSprite result
    // without a null check.
    ASSERT_EQ(o.GetSprManager()->GetCount(), 1) << name;
    EXPECT_FLOAT_EQ(o.GetSprManager()->FindSprite(5)->key().x, 40);
    EXPECT_STREQ(o.GetSprManager()->FindSprite(5)->definition().texture, "U_PANEL");
    EXPECT_FLOAT_EQ(o.baseOffset[0], 12);
    EXPECT_FLOAT_EQ(o.baseOffset[2], -3);
    // A name that merely begins with the set's name must not match.
    TestObj other(nullptr, "class CMenuObjTopX");  // equal in length too
    Apply(&other, image);
    EXPECT_EQ(other.GetSprManager()->GetCount(), 0);
    o.GetSprManager()->Clear();
  }
}

TEST(MenuLayout, TheFirstOfTwoSetsWins) {
  MenuLayoutDesc desc;
  MenuLayoutSet first, second, other;
  first.name = "CMenuObjA";
  first.sprites = {Sprite(1, 10)};
  other.name = "CMenuObjB";
  other.sprites = {Sprite(1, 99), Sprite(2, 99)};
  second.name = "class CMenuObjA";
  second.sprites = {Sprite(1, 20), Sprite(2, 20)};
  // The unrelated set comes first, so its two sprites must be stepped over. Had the later match
  // been merged in or preferred, there would be two sprites, or an x of 20 instead of 10.
  desc.sets = {other, first, second};
  TestObj o(nullptr, "class CMenuObjA");
  Apply(&o, tools::WriteMenuLayout(desc));
  ASSERT_EQ(o.GetSprManager()->GetCount(), 1);
  EXPECT_FLOAT_EQ(o.GetSprManager()->GetSprite(0)->key().x, 10);
  o.GetSprManager()->Clear();
}

TEST(MenuLayout, ChildRecordsPlaceChildrenInChainOrder) {
  MenuLayoutDesc desc;
  MenuLayoutSet set;
  set.name = "CMenuObjParent";
  for (float x : {100.0f, 200.0f}) {
    tools::MenuLayoutChild c;
    c.restX = x;
    c.priority = int32_t(x);
    c.transition = true;
    c.name = "CMenuObjChild";
    set.children.push_back(c);
  }
  desc.sets = {set};
  TestObj parent(nullptr, "class CMenuObjParent");
  CMenuObjBase a(nullptr), b(nullptr), c(nullptr);
  parent.AddChild(&a);
  parent.AddChild(&b);
  parent.AddChild(&c);
  // Both copies get 33 because applying a record overwrites both; an untouched child is then easy
  // to tell apart.
  c.layout.restX = 33;
  c.current.restX = 33;
  Apply(&parent, tools::WriteMenuLayout(desc));
  EXPECT_FLOAT_EQ(a.layout.restX, 100);
  EXPECT_FLOAT_EQ(b.current.restX, 200);
  EXPECT_EQ(b.layout.drawPriority, 200);
  EXPECT_EQ(b.layout.flags[kObjFlagTransition], 1);
  EXPECT_STREQ(b.layout.name, "CMenuObjChild");
  EXPECT_FLOAT_EQ(c.layout.restX, 33) << "the third child has no record and keeps its own";
  // A file holding the header alone empties the sprite list; children keep
  // their placement.
  MenuSprDef def = menu_test::SpriteDef(4);
  // Gives the list something to lose, so the count of 0 below shows a real clear.
  parent.GetSprManager()->AddSprite(def);
  Apply(&parent, tools::WriteMenuLayout(MenuLayoutDesc{}));
  EXPECT_EQ(parent.GetSprManager()->GetCount(), 0);
  EXPECT_FLOAT_EQ(a.layout.restX, 100);
}

TEST(MenuLayout, OlderSpriteRecordsWidenOneColourToFourCorners) {
  MenuLayoutDesc desc;
  // 199 is the last version below the limit of 200, so the writer and the walk both use the
  // 272-byte sprite form.
  desc.version = 199;
  MenuLayoutSet set;
  set.name = "CMenuObjOld";
  MenuLayoutSprite s = Sprite(9, 64);
  // All corners get the same value, because the older form has room for just one colour per key
  // and different corners could not survive the trip.
  for (uint32_t& c : s.rest.colors) c = 0x80FF0000u;
  for (uint32_t& c : s.start.colors) c = 0x12345678u;
  s.rest.rotation = 30;
  s.transition = true;
  s.delay = 2;
  s.length = 8;
  s.step = 2;
  s.easing = 1;
  s.exponent = 3;
  s.start.y = -50;
  // The second sprite shows that the walk steps over a 272-byte record correctly: 272 is a
  // multiple of 16, so the next record starts right behind it.
  set.sprites = {s, Sprite(10, 1)};
  desc.sets = {set};
  const tools::Bytes image = tools::WriteMenuLayout(desc);
  // The set has no children, so the first sprite record starts at 32 + 96 = 128, and its first
  // word is its length.
  EXPECT_EQ(base::LoadU32LE(image.data() + 32 + 96), 272u);
  TestObj o(nullptr, "class CMenuObjOld");
  Apply(&o, image);
  ASSERT_EQ(o.GetSprManager()->GetCount(), 2);
  const MenuSprDef& d = o.GetSprManager()->FindSprite(9)->definition();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d.rest.colors[i], 0x80FF0000u) << i;
    EXPECT_EQ(d.start.colors[i], 0x12345678u) << i;
  }
  EXPECT_EQ(d.size, 272u);
  EXPECT_FLOAT_EQ(d.rest.x, 64);
  EXPECT_FLOAT_EQ(d.rest.rotation, 30);
  EXPECT_FLOAT_EQ(d.start.y, -50);
  EXPECT_FLOAT_EQ(d.rest.uvWidth, 1);
  EXPECT_EQ(d.flags[kSprFlagTransition], 1);
  EXPECT_EQ(d.delay, 2);
  EXPECT_EQ(d.length, 8);
  EXPECT_EQ(d.step, 2);
  EXPECT_EQ(d.easing, 1);
  EXPECT_EQ(d.exponent, 3);
  o.GetSprManager()->Clear();
}

// What the check refuses, and the one cut it accepts.
TEST(MenuLayout, TheCheckRefusesWhatCannotBeRead) {
  MenuLayoutSet set;
  set.name = "CMenuObjCheck";
  // One child and one sprite give each damage below a record to work on.
  set.children.resize(1);
  set.sprites = {Sprite(1, 0)};
  const struct {
    const char* what;
    // Changes the description before it is written, for wrong lengths and counts.
    void (*damage)(MenuLayoutDesc* d);
    // Changes the finished bytes, or is null. The undamaged image is 32 + 96 + 160 + 304 = 592
    // bytes, the child's 152 padded to 160. Cutting 40 leaves 264 bytes for a 304-byte sprite, and
    // adding one leaves a single byte where a length word needs four.
    void (*cut)(tools::Bytes* b);
    bool ok;
  } cases[] = {
      {"as written", [](MenuLayoutDesc*) {}, nullptr, true},
      {"last padding cut",
       [](MenuLayoutDesc* d) {
         d->sets[0].sprites.clear();  // the child record (152 bytes) ends the file unpadded
         d->cutLastPadding = true;
       },
       [](tools::Bytes* b) { EXPECT_EQ(b->size(), 32u + 96 + 152); }, true},
      {"header length 16", [](MenuLayoutDesc* d) { d->headerLength = 16; }, nullptr, false},
      {"header length past the file", [](MenuLayoutDesc* d) { d->headerLength = 4096; }, nullptr, false},
      {"class header length past its size", [](MenuLayoutDesc* d) { d->sets[0].lengthField = 0xFFFFFFFFu; }, nullptr,
       false},
      {"class header length 97", [](MenuLayoutDesc* d) { d->sets[0].lengthField = 97; }, nullptr, false},
      {"child length 3", [](MenuLayoutDesc* d) { d->sets[0].children[0].lengthField = 3; }, nullptr, false},
      {"child length 153", [](MenuLayoutDesc* d) { d->sets[0].children[0].lengthField = 153; }, nullptr, false},
      {"sprite length 305", [](MenuLayoutDesc* d) { d->sets[0].sprites[0].lengthField = 305; }, nullptr, false},
      {"old sprite length 273",
       [](MenuLayoutDesc* d) {
         // Below version 200 the limit is 272, so 273 is refused although it would pass in a newer
         // file.
         d->version = 150;
         d->sets[0].sprites[0].lengthField = 273;
       },
       nullptr, false},
      {"sprite count past the bytes", [](MenuLayoutDesc* d) { d->sets[0].spriteCountDelta = 1000000; }, nullptr, false},
      {"child count near 2^32", [](MenuLayoutDesc* d) { d->sets[0].childCountDelta = -2; }, nullptr, false},
      {"cut inside a sprite", [](MenuLayoutDesc*) {}, [](tools::Bytes* b) { b->resize(b->size() - 40); }, false},
      {"cut inside a length word", [](MenuLayoutDesc*) {}, [](tools::Bytes* b) { b->push_back(1); }, false},
      {"unterminated set name", [](MenuLayoutDesc* d) { d->sets[0].name = std::string(70, 'C'); },
       [](tools::Bytes* b) { (*b)[32 + 4 + 63] = 'C'; }, false},
      {"unterminated texture name", [](MenuLayoutDesc*) {},
       [](tools::Bytes* b) { std::memset(b->data() + 32 + 96 + 160 + 4, 'T', 64); }, false},
  };
  for (const auto& c : cases) {
    MenuLayoutDesc desc;
    desc.sets = {set};
    c.damage(&desc);
    tools::Bytes image = tools::WriteMenuLayout(desc);
    if (c.cut) c.cut(&image);
    base::Status status = ValidateMenuLayout(image.data(), image.size());
    EXPECT_EQ(status.ok(), c.ok) << c.what << (status ? "" : ": " + status.error().what);
    // The walk that applies an image checks every read as well.
    TestObj o(nullptr, "class CMenuObjCheck");
    // Gives the child record an object to land on, so the copy into a child is exercised as well.
    CMenuObjBase child(nullptr);
    o.AddChild(&child);
    Apply(&o, image);
    // The walk may hand out records before it meets a bad one, so a refused image can leave either
    // no sprite or one.
    EXPECT_LE(o.GetSprManager()->GetCount(), 1) << c.what;
    o.GetSprManager()->Clear();
  }
  // A null image is refused before its header is read.
  EXPECT_FALSE(ValidateMenuLayout(nullptr, 0));
}

}  // namespace
