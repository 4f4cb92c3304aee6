// Installs what game sound and the message windows ask of the layers above
// sound: the voice language, the player's sound settings, the sound theater,
// the field camera, events, the movie volume, the window SE pool, the
// message windows' speaker voices on the voice channels, and the sound
// commands of the command table.
#pragma once

void InstallGameSoundHooks();
