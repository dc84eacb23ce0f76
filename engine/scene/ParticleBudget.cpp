/*
 * Logs the first time particles are cut; _reported then keeps a full budget from logging every
 * frame.
 */
#include "engine/scene/ParticleBudget.h"

#include "engine/base/Log.h"

namespace engine {

void ParticleBudget::reportCut(const std::string& file) {
    if (_reported) return;
    _reported = true;
    log("particle budget of %zu reached (\"%s\" wanted more): new particles are skipped while it is full", _limit,
        file.c_str());
}

}  // namespace engine
