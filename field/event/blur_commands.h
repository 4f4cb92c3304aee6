// The script commands on the full-screen blur: switching it on and off,
// ending it over a number of frames and moving its strength, scale,
// rotation, move and colour to new values (frame count first; 0 applies at
// once). The blur itself clamps the strength to 0-1 and each colour
// channel to 0-255.
#pragma once

// Registers set_screen_blur_enable (569), end_screen_blur (570),
// set_screen_blur_level (571), set_screen_blur_scale (572),
// set_screen_blur_rotate (573), set_screen_blur_move (574),
// set_screen_blur_color (575) and reset_screen_blur_param (647).
void RegisterScreenBlurCommands();
