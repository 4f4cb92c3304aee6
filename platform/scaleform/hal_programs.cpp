// The HAL's shader containers (see hal_programs.h).
#include "platform/scaleform/hal_programs.h"

extern const uint8_t kHalQuadVS[] = {0};
extern const size_t kHalQuadVSSize = sizeof(kHalQuadVS);
extern const uint8_t kHalQuadPS[] = {0};
extern const size_t kHalQuadPSSize = sizeof(kHalQuadPS);
