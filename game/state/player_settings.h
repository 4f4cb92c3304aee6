// The player settings of the key-binding file: the end-user agreement flag
// "EULAPPaccepted" in section "PlayerSettings", read when the title screen
// starts and written (the file saved at once) when the player accepts.
#pragma once

class ConfigFile;

// Reads the flag from the key-binding file (false when missing).
bool ReadPlayerSettings();
// Stores the current flag and saves the file; false when it was not saved.
bool WritePlayerSettings();
// The title screen's start: forwards to ReadPlayerSettings.
bool LoadPlayerSettings();
bool IsAgreementAccepted();
void SetAgreementAccepted(bool accepted);

namespace game::state {
inline constexpr char kPlayerSettingsSection[] = "PlayerSettings";
inline constexpr char kAgreementKey[] = "EULAPPaccepted";
// The same over a given file (tests).
bool ReadPlayerSettingsFrom(ConfigFile& file);
bool WritePlayerSettingsTo(ConfigFile& file);
}  // namespace game::state
