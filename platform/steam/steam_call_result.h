// Call results of the Steamworks stand-in: an asynchronous call answers a
// call handle (0: the call could not be started), and its completion record
// reaches the one receiver armed for that handle inside the next
// SteamAPI_RunCallbacks, never earlier.
#pragma once
#include <cstddef>
#include <cstdint>

using SteamAPICall_t = uint64_t;
inline constexpr SteamAPICall_t k_uAPICallInvalid = 0;

// A receiver of one call's completion.
class CCallResultBase {
 public:
  virtual ~CCallResultBase() = default;
  virtual void Complete(void* param, bool ioFailure) = 0;
};

// Arms `receiver` for `call`; DisarmCallResult forgets it (and any call it
// still waits for).
void SteamAPI_ArmCallResult(CCallResultBase* receiver, SteamAPICall_t call);
void SteamAPI_DisarmCallResult(CCallResultBase* receiver);

// One pending call of record type P, answered to T's member function.
template <class T, class P>
class CCallResult : public CCallResultBase {
 public:
  using Func = void (T::*)(P*, bool);
  CCallResult() = default;
  ~CCallResult() override { Cancel(); }
  CCallResult(const CCallResult&) = delete;
  CCallResult& operator=(const CCallResult&) = delete;
  // Re-arming first forgets the call it still waited for.
  void Set(SteamAPICall_t call, T* object, Func function) {
    Cancel();
    object_ = object;
    function_ = function;
    call_ = call;
    if (call != k_uAPICallInvalid) SteamAPI_ArmCallResult(this, call);
  }
  void Cancel() {
    if (call_ != k_uAPICallInvalid) SteamAPI_DisarmCallResult(this);
    call_ = k_uAPICallInvalid;
  }
  bool IsActive() const { return call_ != k_uAPICallInvalid; }
  void Complete(void* param, bool ioFailure) override {
    call_ = k_uAPICallInvalid;
    if (object_) (object_->*function_)(static_cast<P*>(param), ioFailure);
  }

 private:
  T* object_ = nullptr;
  Func function_ = nullptr;
  SteamAPICall_t call_ = k_uAPICallInvalid;
};

namespace platform::steam {
// A fresh call handle (never 0).
SteamAPICall_t NewCallHandle();
// Queues the completion record of `call` for the next SteamAPI_RunCallbacks.
void PostCallResult(SteamAPICall_t call, const void* data, size_t size, bool ioFailure);
// Tests: runs right after a receiver is armed, on the arming thread, as if
// the platform's callbacks ran at that moment; null removes it.
void SetCallResultArmedHookForTest(void (*hook)());
}  // namespace platform::steam
