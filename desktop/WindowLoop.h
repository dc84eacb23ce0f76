// The window loop: an SDL window with an OpenGL ES 2 context for a GameHost
// (its renderer and its view), then the host's fixed steps from the wall
// clock (the host's one catch-up rule: after a stall such as a blocking
// dialog the game never jumps ahead), sleeping until the next is due. The
// game is shown in the largest upright 3:4 of the window, bands around it,
// whatever shape the window is resized to; its touches and keys reach the
// game through the host. Minimising and
// restoring the window send the game to the background and back. Ends when
// the director ends (the game quits or the window is closed).
#pragma once

class GameHost;

// Window size in points; 0 x 0: the largest 3:4 in 90 % of the display.
// The exit status: 0 when the game ended, 1 when no window could be opened,
// 128 + N when signal N (SIGTERM, SIGINT) closed it.
int runWindowed(GameHost& host, int frameWidth, int frameHeight);
