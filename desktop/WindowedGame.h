// The windowed game: the desktop's services (SDL audio, the host calls and
// the device as the desktop has them) around a GameHost, played in a window
// until it is closed or the game ends.
#pragma once

struct CommandLine;

// The exit status: 0 when the game ended, 1 when no window could be opened.
int RunWindowedGame(const CommandLine& options);
