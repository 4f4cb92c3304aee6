// The speech balloon's body models for the demo data folder and tests: a
// flat rectangle of one colour, 40 x 40 units about its centre at weight
// 0, with two shape targets that stretch it to 380 units wide and 120
// units high at weight 1 (the talk window's frame ranges). The front body
// takes its targets as "SHAPEID00Shape" (width) and "SHAPEID01Shape"
// (height), the back body as "SHAPEID10Shape" and "SHAPEID11Shape"; the
// back body is the front's outline, 8 units larger and darker.
#pragma once
#include <cstdint>

#include "tools/model_pack_writer.h"

namespace tools {

enum class BalloonBody { kFront, kBack };
ModelPackFiles BalloonBodyPack(BalloonBody body);
// The bodies' texels (R, G, B).
constexpr uint8_t kBalloonFrontColor[3] = {250, 236, 190};
constexpr uint8_t kBalloonBackColor[3] = {40, 90, 170};

}  // namespace tools
