// The Regulator's random reload; the goal templates live in the header.
#include "field/npc/goal.h"

#include "engine/crt.h"

// Counts a period down to 0 and reloads it on the following tick, shifted at random by less than
// the variation when randomising is on.
int32_t Regulator::NextPeriod() const {
  if (randomise_ == 0 || variation_ == 0) return period_;
  const uint32_t v = uint32_t(engine::rand()) % variation_;
  const uint32_t s = uint32_t(engine::rand()) % variation_;
  return s < 2 ? period_ + int32_t(v) : period_ - int32_t(v);
}

// With period 3 the counter goes 2, 1, 0 (fires), then one tick reloads 3.
bool Regulator::Tick() {
  if (counter_ != 0) return --counter_ == 0;
  counter_ = NextPeriod();
  return counter_ == 0;
}

void Regulator::SetPeriod(int32_t period, bool restart) {
  if (period == 0) return;
  period_ = period;
  if (restart) counter_ = NextPeriod();
}
