// An effect group: effects ordered one by one and played as a unit. Once
// booted it runs timed commands on its members (place, attack status,
// destroy, parameter channel) frame by frame and gives them one matrix
// built from its own placement commands.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/core/task.h"
#include "battle/present/effect_place.h"
#include "engine/math.h"

namespace BTL {

class CBtlEffectManagerTask;

// A timed command: at `frame` (frames since boot) op runs on member `index`
// (-1: every member). op 0 places (param bit 1: no matrix, bit 0: at the
// group's position only), 1 sets the attack status to param, 2 destroys
// (param != 0: at once), 3 sets channel param to (value, value, value2's
// float).
struct EffectGroupCommand {
  uint32_t frame = 0;
  uint32_t op = 0;
  int32_t index = -1;
  int32_t param = 0;
  uint32_t value = 0;
  uint32_t value2 = 0;
};

class CBtlEffectGroupTask : public CTask {
 public:
  enum : uint32_t {
    kBooted = 1u << 0,
    kPaused = 1u << 1,
    kKeep = 1u << 2,
    kLandingLinked = 1u << 3,
    kBlowLinked = 1u << 4,
  };

  CBtlEffectGroupTask(CTask* parent, CBtlEffectManagerTask* manager, uint32_t slot, int32_t owner,
                      uint32_t effectCapacity, uint32_t bootCapacity);
  ~CBtlEffectGroupTask() override;

  // The effect becomes a member (its group bit set when it resolves); the
  // handle is kept either way.
  void RegistEffectGroupEffect(uint64_t handle);
  // The group's placement commands: entry i replaced (false past the end),
  // or one appended.
  bool SetBootCommand(uint32_t i, const EffectGenerateCommand& c);
  void AddBootCommand(const EffectGenerateCommand& c) { placement_.push_back(c); }
  void AddGroupCommand(const EffectGroupCommand& c) { commands_.push_back(c); }
  // W := W x each placement command (W is not reset), then W x M.
  void Boot(const Matrix4* m);
  void Update() override;
  // With the keep test a kept group that is booted or linked is left alone;
  // otherwise every member is destroyed and the group dies.
  void Destroy(bool keepTest);
  void SetGroupParam(int32_t param, int32_t raw, int32_t flag);

  void SetPauseBit(bool on) { SetBit(kPaused, on); }
  void SetLandingLinkBit(bool on) { SetBit(kLandingLinked, on); }
  void SetBlowLinkBit(bool on) { SetBit(kBlowLinked, on); }
  bool IsPaused() const { return (groupFlags_ & kPaused) != 0; }
  uint32_t GetGroupFlags() const { return groupFlags_; }
  uint32_t GetSlot() const { return slot_; }
  int32_t GetOwnerId() const { return owner_; }
  int32_t GetTargetId() const { return target_; }
  uint32_t GetFrame() const { return frame_; }
  const Matrix4& GetMatrix() const { return matrix_; }
  const std::vector<uint64_t>& Members() const { return members_; }
  size_t GetPendingCount() const { return commands_.size(); }

 private:
  void SetBit(uint32_t bit, bool on) { groupFlags_ = on ? groupFlags_ | bit : groupFlags_ & ~bit; }
  void Run(const EffectGroupCommand& c, uint64_t member);

  CBtlEffectManagerTask* manager_;
  uint32_t slot_;
  uint32_t groupFlags_ = 0;
  uint32_t frame_ = 0;
  Matrix4 matrix_{};
  int32_t owner_;
  int32_t target_ = 0;
  std::vector<uint64_t> members_;
  std::vector<EffectGenerateCommand> placement_;
  std::vector<EffectGroupCommand> commands_;
};

}  // namespace BTL
