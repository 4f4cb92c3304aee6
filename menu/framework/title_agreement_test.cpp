#include "menu/framework/title_agreement.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/task.h"
#include "game/state/player_settings.h"
#include "testsupport/scoped_env.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

namespace mf = menu::framework;
using window_test::Input;

class TitleAgreementTest : public window_test::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    ui::window::ClearAgreementLists();
    SetAgreementAccepted(false);
    saved_ = GetDisplayLanguage();
    SetDisplayLanguage(1);
    Input().device = ui::window::kDeviceXInputPad;
  }
  void TearDown() override {
    SetDisplayLanguage(saved_);
    ui::window::ClearAgreementLists();
    SetAgreementAccepted(false);
    TextFixture::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(sim.folder.WriteText("language/EULA/" + name, text));
  }
  CWindowEULA* Window() {
    return dynamic_cast<CWindowEULA*>(GetWindowManager().GetWindowById(mf::GetTitleAgreementWindowId()));
  }
  // Frames until the shown window takes the action (pressed or released),
  // then frames until the step has opened what comes next.
  void Answer(int32_t action, bool release) {
    CWindowEULA* w = nullptr;
    for (int i = 0; i < 30 && !(w && w->GetStyle()->IsState(kStyleShown)); ++i) {
      GetWindowManager().Work();
      TaskRunQueue(1);
      w = Window();
    }
    ASSERT_NE(w, nullptr);
    (release ? Input().released : Input().pressed) = {action};
    GetWindowManager().Work();
    Input().pressed.clear();
    Input().released.clear();
    for (int i = 0; i < 30 && Window() == w; ++i) {
      GetWindowManager().Work();
      TaskRunQueue(1);
    }
  }
  window_test::FakeInput input_;
  window_test::ManagerGuard guard_;
  // The accepted flag goes to a key-binding file in the scratch folder.
  testsupport::ScopedEnv userData_{"XDG_DATA_HOME", sim.folder.root().c_str()};
  int saved_ = -1;
};

TEST_F(TitleAgreementTest, DocumentsByLanguageAndTheirErrors) {
  EXPECT_EQ(mf::AgreementDocumentPath(0, 1), "language/EULA/EULA_ENG.txt");
  EXPECT_EQ(mf::AgreementDocumentPath(1, 9), "language/EULA/PP_KOR.txt");
  EXPECT_EQ(mf::AgreementDocumentPath(1, -1), "language/EULA/PP_ENG.txt");
  EXPECT_FALSE(mf::LoadAgreementDocument(0, 1));
  Write("EULA_ENG.txt", "");
  EXPECT_FALSE(mf::LoadAgreementDocument(0, 1));
  Write("EULA_ENG.txt", std::string(mf::kAgreementDocumentMax + 1, 'a'));
  base::Result<std::string> big = mf::LoadAgreementDocument(0, 1);
  ASSERT_FALSE(big);
  EXPECT_NE(big.error().ToString().find("EULA_ENG.txt"), std::string::npos);
  Write("EULA_ENG.txt", "terms\n");
  base::Result<std::string> good = mf::LoadAgreementDocument(0, 1);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, "terms\n");
}

TEST_F(TitleAgreementTest, AgreementThenPrivacyPolicyThenTheFlag) {
  Write("EULA_ENG.txt", "the terms\nof use");
  mf::StartTitleAgreement();
  for (int i = 0; i < 2; ++i) TaskRunQueue(1);  // a new task runs from the next run on
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->GetDocument(), 0);
  EXPECT_STREQ(Window()->GetString(0, GetTextLanguage()), "the terms\nof use");
  // Declining shows the agreement again.
  Answer(CWindowBase::kActionCancel, true);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->GetDocument(), 0);
  Answer(CWindowBase::kActionConfirm, false);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->GetDocument(), 1);
  // The privacy policy's file is missing: the fallback text, not an empty window.
  EXPECT_STREQ(Window()->GetString(0, GetTextLanguage()), GetTextById(ui::window::kPrivacyTitleTextId));
  EXPECT_FALSE(IsAgreementAccepted());
  Answer(CWindowBase::kActionConfirm, false);
  EXPECT_TRUE(IsAgreementAccepted());
  EXPECT_TRUE(ReadPlayerSettings());  // stored in the key-binding file
  EXPECT_FALSE(mf::IsTitleAgreementRunning());
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);
}

TEST_F(TitleAgreementTest, LanguageButtonCyclesTheShownDocument) {
  const int cases[][2] = {{-1, 0}, {0, 1}, {5, 6}, {6, 8}, {8, 9}, {9, 10}, {10, 0}, {11, 0}};
  for (const auto& c : cases) EXPECT_EQ(mf::NextTitleLanguage(c[0]), c[1]) << c[0];
  EXPECT_FALSE(mf::CycleTitleAgreementLanguage());  // no window
  Write("EULA_ENG.txt", "english terms");
  Write("EULA_BRA.txt", "termos");
  Write("eulatitle.txt", "T0\nT1\nT2\nT3");
  mf::StartTitleAgreement();
  for (int i = 0; i < 2; ++i) TaskRunQueue(1);
  ASSERT_NE(Window(), nullptr);
  CWindowEULA* w = Window();
  // The item-symbol action is the language button.
  Input().pressed = {60};
  TaskRunQueue(1);
  Input().pressed.clear();
  EXPECT_EQ(GetDisplayLanguage(), 2);
  EXPECT_EQ(Window(), w);  // the same window, its document replaced
  EXPECT_STREQ(w->GetString(0, GetTextLanguage()), "termos");
  GetWindowManager().Work();
  EXPECT_STREQ(w->GetString(1, 0), "T2");
  // The privacy policy takes the width of the new language.
  Answer(CWindowBase::kActionConfirm, false);
  ASSERT_NE(Window(), nullptr);
  ASSERT_EQ(Window()->GetDocument(), 1);
  float width = 0, height = 0;
  Window()->GetSizeLimit(&width, &height);
  EXPECT_FLOAT_EQ(width, ui::window::kPrivacyWidth);
  SetDisplayLanguage(8);
  ASSERT_TRUE(mf::CycleTitleAgreementLanguage());
  EXPECT_EQ(GetDisplayLanguage(), 9);
  Window()->GetSizeLimit(&width, &height);
  EXPECT_FLOAT_EQ(width, ui::window::kPrivacyWideWidth);
  // A document missing in the new language shows the fallback text.
  EXPECT_STREQ(Window()->GetString(0, GetTextLanguage()), GetTextById(ui::window::kPrivacyTitleTextId));
}

}  // namespace
