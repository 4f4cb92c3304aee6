// The demo's effect program: a gadget script that makes a text plate (the
// font text "Demo", shown) and a parts sprite (a quad on the texture named
// `texture`) through the effect script commands, then waits a frame at a
// time for ever. As an effect pack with the script and nothing else. The
// plate stands in the 2D list (screen units), the sprite in the scene.
#pragma once
#include <string>

#include "tools/writer_util.h"

namespace tools {

// The script's text and the plate's place on the screen.
constexpr const char* kDemoPlateText = "Demo";
constexpr float kDemoPlateAt[2] = {80.0f, 560.0f};
constexpr float kDemoSpriteAt[2] = {300.0f, 150.0f};

Bytes DemoPlateScript(const std::string& texture);
Bytes DemoPlatePack(const std::string& name, const std::string& texture);

}  // namespace tools
