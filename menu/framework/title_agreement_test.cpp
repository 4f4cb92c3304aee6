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

}  // namespace
