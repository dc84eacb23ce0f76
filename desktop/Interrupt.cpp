#include "Interrupt.h"

#include <csignal>
#include <cstdlib>

namespace {
volatile std::sig_atomic_t g_signal = 0;  // written only by the handler

extern "C" void onStopSignal(int signal) { g_signal = signal; }
}  // namespace

void InstallInterruptHandlers() {
    // Read when SDL starts its events; without it SDL would turn the signals
    // into a quit event that a headless run never reads.
    ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int InterruptSignal() { return g_signal; }
