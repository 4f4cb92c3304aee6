// The save screen's panels and message box: text references of save records,
// the party panel's counts and gauges, and the box's answers and input rules.
#include "menu/system/mem_card_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "game/save/flow/save_flow.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"
#include "ui/text/text_language.h"
#include "ui/window/window_services.h"
#include "ui/window/window_test_util.h"

namespace {

using window_test::FakeInput;
using window_test::Input;
using Box = CMenuObjMemCardMessageBox;
// Action numbers as the tests put them into the fake input's pressed and released lists. The box
// reads both lists, so a press and its release are two separate events here.
constexpr int32_t kConfirm = 48, kCancel = 49, kUp = 42;

TEST(MemCardTextRef, ReferencesResolveInTheReadingLanguageAndAnythingElseIsPlain) {
  // The dictionary is shared by the whole test program, so one is installed only when no earlier
  // test has done so.
  if (!GetStringDic()) ui::text::InstallEmptyStringDic();
  // The text language is global too. It is remembered here and put back at the end, which a failed
  // EXPECT does not prevent because it lets the test run on.
  const int language = GetTextLanguage();
  // The first text is the one read under language 0, the second the one read under language 1.
  SetText(20000, "\xE3\x83\x9C\xE3\x82\xAF", "Bok");
  // The literals are split after \x0B because a hex escape takes in all hex digits that follow it,
  // so "\x0B20000" in one piece would not be the byte 0x0B and five digits. Most sizes are larger
  // than the literal, so reading has to stop at the NUL. With size 6, "2000012" is cut to one
  // marker byte and five digits, which gives 20000.
  const struct {
    const char* field;
    size_t size;
    uint32_t id;
    const char* english;
  } cases[] = {
      {"\x0B"
       "20000",
       32, 20000, "Bok"},
      {"Rick", 32, 0, "Rick"},  // a renamed member
      {"\x0B"
       "0",
       32, 0,
       "\x0B"
       "0"},                    // not above 0
      {"\x0B", 32, 0, "\x0B"},  // no number
      {"\x0B"
       "12a",
       32, 0,
       "\x0B"
       "12a"},  // not decimal
      {"\x0B"
       "99999999999",
       32, 0,
       "\x0B"
       "99999999999"},  // beyond 32 bits
      {"\x0B"
       "2000012",
       6, 20000, "Bok"},           // the field ends first
      {"abcdefgh", 4, 0, "abcd"},  // no NUL inside the field
  };
  SetTextLanguage(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(ParseTextRef(c.field, c.size), c.id);
    EXPECT_EQ(ResolveTextRef(c.field, c.size), c.english);
  }
  // The same field now gives the other text, so the language is looked up at the time of the call.
  SetTextLanguage(0);
  EXPECT_EQ(ResolveTextRef("\x0B"
                           "20000",
                           32),
            "\xE3\x83\x9C\xE3\x82\xAF");
  EXPECT_EQ(ResolveTextRef("Rick", 32), "Rick");
  SetTextLanguage(language);
}

class MemCardPanelTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    manager = std::make_unique<CMenuObjManager>();
    root = manager->GetRoot(3);
    manager->SelectRoot(3);
  }
  // Members are destroyed in reverse order of declaration. Without this reset the manager and its
  // menu objects would outlive the fake input and the sound recorder declared below it.
  void TearDown() override { manager.reset(); }

  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjBase* root = nullptr;
  FakeInput input;
  menu_test::SoundRecorder sounds;
};

// Fills all four members and all five reserve entries whatever the counts say, so that only the
// counts can decide which panels show. Characters 1-4 stand in front and 5-9 in reserve, and 50 of
// 100 hp gives a gauge ratio of 0.5.
SaveInfo Record(uint32_t shown, uint32_t further) {
  SaveInfo info{};
  info.shownMembers = shown;
  info.furtherCount = further;
  for (int i = 0; i < 4; ++i) {
    info.members[i].character = i + 1;
    info.members[i].hp = 50;
    info.members[i].maxHp = 100;
    info.members[i].tp = 5;
    info.members[i].maxTp = 0;  // an empty gauge, not a division by 0
  }
  for (int j = 0; j < 5; ++j) info.furtherMembers[j] = j + 5;
  return info;
}

TEST_F(MemCardPanelTest, PartyPanelsFollowTheRecordsCountsCutToItsEntries) {
  auto* list = new CMenuObjMemCardCharaList(manager.get());
  root->AddChild(list);
  // A count of 0xFFFFFFFF must still give four panels; compared as a signed number it would be -1
  // and show none. A further count of 9 is cut to the five entries, and without a record the
  // counts do not matter.
  const struct {
    bool record;
    uint32_t shown, further;
    int frontShown, reserveShown;
  } cases[] = {{true, 2, 3, 2, 3}, {true, 4, 5, 4, 5}, {true, 0xFFFFFFFF, 9, 4, 5}, {false, 4, 5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const SaveInfo info = Record(c.shown, c.further);
    // Beginning the transition drops the record, so it has to be set afterwards. This also lets go
    // of the pointer to the previous round's `info`, which no longer exists by now.
    list->BeginTransition();
    EXPECT_EQ(list->record, nullptr);
    list->record = c.record ? &info : nullptr;
    list->UpdateTransition();
    int front = 0, reserve = 0;
    for (int i = 0; i < 4; ++i) {
      // No manager runs the tree here, so each part is updated by hand after the list. Whether it
      // is hidden is asked only then.
      list->front(i)->UpdateTransition();
      front += !list->front(i)->IsHiddenNow();
      EXPECT_EQ(list->front(i)->param, i);
    }
    for (int j = 0; j < 5; ++j) {
      list->reserve(j)->UpdateTransition();
      reserve += !list->reserve(j)->IsHiddenNow();
    }
    EXPECT_EQ(front, c.frontShown);
    EXPECT_EQ(reserve, c.reserveShown);
  }
}

TEST_F(MemCardPanelTest, GaugesTakeTheRatiosAndAZeroMaximumGivesAnEmptyGauge) {
  auto* one = new CMenuObjMemCardCharaOne(manager.get());
  root->AddChild(one);
  {
    MenuSprDef def = menu_test::SpriteDef(1100, 0, 0, 200, 10);
    // Sprite 1100 is the hp gauge and 1101 the tp gauge, both laid out 200 wide.
    one->GetSprManager()->AddSprite(def);
  }
  {
    MenuSprDef def = menu_test::SpriteDef(1101, 0, 20, 200, 10);
    one->GetSprManager()->AddSprite(def);
  }
  const SaveInfo info = Record(1, 0);
  menu_test::DrawRecorder recorder;
  one->member = &info.members[0];
  one->Draw();
  // 50 of 100 hp gives 0.5 x 200 = 100. The tp maximum is 0, so that gauge must be 0 wide and not
  // the result of a division.
  EXPECT_FLOAT_EQ(one->GetSprManager()->FindSprite(1100)->key().width, 100.0f);
  EXPECT_FLOAT_EQ(one->GetSprManager()->FindSprite(1101)->key().width, 0.0f);
  // The colours are given as RGB, and the leading FF is the opaque alpha added to them. Corner 0
  // belongs to the first colour of a gauge and corner 3 to the second.
  EXPECT_EQ(one->GetSprManager()->FindSprite(1100)->key().colors[0], 0xFFE65A5Au);
  EXPECT_EQ(one->GetSprManager()->FindSprite(1101)->key().colors[3], 0xFF4191A0u);
  one->member = nullptr;
  one->Draw();
  // Without a member the gauge is back at its layout width of 200, instead of keeping the 0 of the
  // draw before.
  EXPECT_FLOAT_EQ(one->GetSprManager()->FindSprite(1101)->key().width, 200.0f);
}

TEST_F(MemCardPanelTest, InformationPanelWithoutARecordShowsEmptyValues) {
  auto* info = new CMenuObjMemCardInfo(manager.get());
  root->AddChild(info);
  for (int32_t id = 1100; id <= 1109; ++id) {
    MenuSprDef def = menu_test::SpriteDef(id);
    info->GetSprManager()->AddSprite(def);
  }
  // Both languages get the same text, so the result does not depend on the language an earlier
  // test left set.
  SetText(70005, "Harbor Town", "Harbor Town");
  menu_test::DrawRecorder recorder;
  info->Draw();
  // Each of the ten sprites posts a text even without a record, and all of them are empty.
  ASSERT_EQ(recorder.posts().texts.size(), 10u);
  for (const auto& t : recorder.posts().texts) EXPECT_EQ(t.text, "");
  SaveInfo record{};
  std::strcpy(record.place,
              "\x0B"
              "70005");
  info->record = &record;
  // Dropped so that the search below sees only the texts of the second draw.
  recorder.posts().texts.clear();
  info->Draw();
  std::vector<std::string> texts;
  for (const auto& t : recorder.posts().texts) texts.push_back(t.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Harbor Town"), texts.end());
}

// The date and time of a save are drawn with two digits each (an unsigned
// slot format: "%02d" would fall back to plain "%u").
TEST_F(MemCardPanelTest, InformationPanelDrawsTheSavesDateWithTwoDigits) {
  auto* info = new CMenuObjMemCardInfo(manager.get());
  root->AddChild(info);
  for (int32_t id = 1100; id <= 1109; ++id) {
    MenuSprDef def = menu_test::SpriteDef(id);
    info->GetSprManager()->AddSprite(def);
  }
  // A tm counts years from 1900 and months from 0, so month 2 is March and is expected as "03".
  // The -1 leaves daylight saving for mktime to decide. The stamp is made from local time, so the
  // expected digits do not depend on the time zone of the machine.
  std::tm when{};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 7;
  when.tm_min = 9;
  when.tm_isdst = -1;
  SaveInfo record{};
  record.timeStamp = int64_t(std::mktime(&when));
  info->record = &record;
  // Static so that the sink below can reach it without a capture. It outlives the test for that
  // reason and is emptied before use.
  static std::vector<std::string> texts;
  texts.clear();
  menu_test::DrawRecorder recorder;
  // Copies the sinks in place and replaces only the one for texts, so the other draws still go
  // where they went before.
  MenuDrawSinks sinks = GetMenuDrawSinks();
  sinks.text = [](const CFontString& t, int, int32_t) {
    // Text slot 0 is read while the text is being drawn, because a later text may put another
    // value into the same slot.
    texts.push_back(t.GetText() == "\x0B(0)" ? CopyTextSlot(0) : t.GetText());
  };
  SetMenuDrawSinks(sinks);
  info->Draw();
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
            (std::vector<std::string>{"2024", "03", "05", "07", "09"}));
}

class MemCardBoxTest : public MemCardPanelTest {
 protected:
  void SetUp() override {
    MemCardPanelTest::SetUp();
    box = new Box(manager.get());
    root->AddChild(box);
    box->BeginTransition();
  }
  void Open(int32_t kind, int32_t delay = 0) {
    box->SetMessage("m", kind, false, false, delay);
    Input().pressed.clear();
    Input().released.clear();
    // These two passes without input run before the box has the focus, so they use up none of its
    // input delay. The delay test relies on this when it counts exactly 30 frames.
    manager->InputFocused();
    manager->InputFocused();
    manager->SetFocus(box, root);
    ASSERT_EQ(manager->GetFocus(), box);
  }
  // Replaces both lists, so an action lasts for one step unless it is passed again.
  void Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    manager->InputFocused();
  }
  // The overload without arguments is the question whether the box is open: it must be shown and
  // hold the focus.
  bool Open() const { return manager->GetFocus() == box && !box->IsHiddenNow(); }
  Box* box = nullptr;
};

TEST_F(MemCardBoxTest, AnswersByKindOnReleasesWhosePressTheBoxSaw) {
  // The cursor starts on no, so confirming a yes/no box at once answers 0, and up has to come
  // first for a 1. Cancel answers 0 except on the one-button box, where both actions answer 1 and
  // differ only in the sound.
  const struct {
    int32_t kind;
    int32_t action;
    bool up;  // the cursor moved to yes first
    uint8_t answer;
    std::vector<int32_t> sounds;
  } cases[] = {
      {Box::kNotice, kConfirm, false, 1, {}},     {Box::kNotice, kCancel, false, 0, {}},
      {Box::kError, kCancel, false, 0, {}},       {Box::kYesNo, kConfirm, false, 0, {3}},
      {Box::kYesNo, kConfirm, true, 1, {1, 2}},   {Box::kYesNo, kCancel, true, 0, {1, 3}},
      {Box::kOneButton, kConfirm, false, 1, {2}}, {Box::kOneButton, kCancel, false, 1, {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.action << " " << c.up);
    Open(c.kind);
    EXPECT_EQ(box->cursor, Box::kNo);
    menu_test::Sounds().clear();
    if (c.up) Step({kUp});
    // A release whose press went to another object, such as the key that opened the box, must not
    // answer it. Only the press in the next step arms the action.
    Step({}, {c.action});
    EXPECT_TRUE(Open()) << "a release without its press";
    Step({c.action});
    EXPECT_TRUE(Open()) << "the press alone";
    Step({}, {c.action});
    EXPECT_FALSE(Open());
    EXPECT_EQ(manager->GetFocus(), root);
    EXPECT_EQ(box->answer, c.answer);
    EXPECT_EQ(menu_test::Sounds(), c.sounds);
  }
}

TEST_F(MemCardBoxTest, IgnoresEveryPressAndReleaseDuringItsInputDelay) {
  Open(Box::kNotice, 30);
  for (int i = 0; i < 30; ++i) {
    Step({kConfirm}, {kConfirm});
    ASSERT_TRUE(Open()) << i;
  }
  // A press during the delay does not arm the action either, so a key held through it cannot close
  // the box by its release.
  EXPECT_FALSE(box->confirmArmed);
  // The 31st step is the first one heard. Press and release in the same frame are enough, so the
  // box handles the press before the release.
  Step({kConfirm}, {kConfirm});
  EXPECT_FALSE(Open());
  EXPECT_EQ(box->answer, 1);
}

}  // namespace
