// The program entry's work: takes the program's own options out of the
// arguments (--save-image FILE and the access-machine aids of
// memory_card_option.h), joins the rest with single spaces and runs
// WinMain with them; returns WinMain's exit code.
#pragma once

int RunProgram(int argc, char** argv);
