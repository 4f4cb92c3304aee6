// The demo's effect program: a gadget script that makes a text plate (the
// font text "Demo", shown) and a parts sprite (a quad on the texture named
// `texture`) through the effect script commands, then waits a frame at a
// time for ever. As an effect pack with the script and nothing else. The
// plate stands in the 2D list (screen units), the sprite in the scene.
// With `model` (a gadget model already loaded, "PACK/MDL_NAME") it also makes
// a model object of that model that copies the screen under it, and the
// same model drawn through the offscreen target, as a sprite. Names are
// at most 63 characters (an empty result otherwise).
#pragma once
#include <cstdint>
#include <string>

#include "tools/writer_util.h"

namespace tools {

// The script's text and the plate's place on the screen.
constexpr const char* kDemoPlateText = "Demo";
constexpr float kDemoPlateAt[2] = {80.0f, 560.0f};
constexpr float kDemoSpriteAt[2] = {300.0f, 150.0f};

// The model object's place in the scene, its flags and its level 0 (the
// screen copy drawn over the model at alpha 1 - level).
constexpr float kDemoModelObjectAt[3] = {300.0f, 0.0f, 300.0f};
constexpr uint32_t kDemoScreenCopyFlag = 0x2000000;
constexpr float kDemoScreenCopyLevel = 0.25f;
// The offscreen model's quad: its place in the 2D list (screen units).
constexpr float kDemoOffscreenModelAt[3] = {1000.0f, 200.0f, 0.0f};

Bytes DemoPlateScript(const std::string& texture, const std::string& model = "");
Bytes DemoPlatePack(const std::string& name, const std::string& texture, const std::string& model = "");

}  // namespace tools
