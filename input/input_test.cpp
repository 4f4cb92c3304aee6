/*
 * Checks that start-up builds the binding manager over the engine's key binding file along with an
 * input manager, and that starting again without a shutdown works.
 */
#include "input/input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/config.h"
#include "input/bindings/key_binding_file.h"

namespace {

TEST(InputStartup, MakesTheBindingManagerOverTheKeyBindingFileBeforeTheInputManager) {
  InitInput();
  VBindingInfoMgr* first = GetBindingManager();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(GetInputManager(), nullptr);
  EXPECT_EQ(&first->file(), &engine::KeyBindingFile());
  EXPECT_NE(first->FindBindingSet("KEYBOARD_AND_MOUSE"), nullptr);
  auto* orbit = dynamic_cast<VBindingInfoMgrWindowsOrbit*>(first);
  ASSERT_NE(orbit, nullptr);
  EXPECT_EQ(orbit->PlayerDevices().size(), 4u);
  std::string path;
  EXPECT_TRUE(std::filesystem::is_regular_file(*engine::KeyBindingFile().GetPath(&path)));

  // A later start-up replaces both managers; the update runs without devices.
  InitInput();
  // The count stays at 2 because the sets are built anew, not added to. From here on first points
  // to the replaced manager.
  EXPECT_EQ(GetBindingManager()->GetBindingSetCount(), 2);
  UpdateInput();
  TermInput();
}

}  // namespace
