// Stop requests from SIGTERM and SIGINT. The handler only records which
// signal came; the script runner and the window loop look between frames and
// end the run the way a finished script or a closed window does. SDL is told
// to leave these signals alone, so its video start-up cannot take them over.
#pragma once

// Installs the handlers (idempotent) and keeps SDL from installing its own.
void InstallInterruptHandlers();
// The signal that asked the program to stop, or 0.
int InterruptSignal();
// The exit status of a run stopped by a signal: 128 + its number.
inline int InterruptedExitStatus(int signal) { return 128 + signal; }
