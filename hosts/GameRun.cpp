#include "hosts/GameRun.h"

void GameRun::start(Start start) {
    _start = std::move(start);
    restart();
}

void GameRun::restart() {
    if (!_start) return;
    _host.reset();  // before the next: one director, one set of players at a time
    _host = _start();
}
