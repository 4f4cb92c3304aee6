// The agreement flag in the key-binding file.
#include "game/state/player_settings.h"

#include <atomic>

#include "engine/config.h"

namespace {
std::atomic<bool> gAccepted{false};
}  // namespace

namespace game::state {

bool ReadPlayerSettingsFrom(ConfigFile& file) {
  bool accepted = false;
  file.GetBool(kPlayerSettingsSection, kAgreementKey, &accepted, false);
  gAccepted.store(accepted);
  return accepted;
}

bool WritePlayerSettingsTo(ConfigFile& file) {
  // SetBool saves a file-mode document at once; Save reports whether it did.
  file.SetBool(kPlayerSettingsSection, kAgreementKey, gAccepted.load());
  return file.Save();
}

}  // namespace game::state

bool ReadPlayerSettings() { return game::state::ReadPlayerSettingsFrom(engine::KeyBindingFile()); }
bool WritePlayerSettings() { return game::state::WritePlayerSettingsTo(engine::KeyBindingFile()); }
bool LoadPlayerSettings() { return ReadPlayerSettings(); }
bool IsAgreementAccepted() { return gAccepted.load(); }
void SetAgreementAccepted(bool accepted) { gAccepted.store(accepted); }
