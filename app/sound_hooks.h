// Installs what game sound and the message windows ask of the layers above
// sound: the voice language, the player's sound settings, the sound theater,
// the field camera, events, the movie volume, the window SE pool and the
// message windows' speaker voices on the voice channels.
#pragma once

void InstallGameSoundHooks();
