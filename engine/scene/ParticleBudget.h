// ParticleBudget: the cap on particles alive across every running particle
// system, owned by the director, so no description file (each within its own
// limits) can slow a frame beyond it. Each system gives back what it held and
// takes what it holds after its update; births beyond the cap are skipped.
// The first cut is logged, once.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class ParticleBudget {
public:
    // Several times what every effect of the game holds at once.
    static constexpr std::size_t kDefaultLimit = 4096;

    void setLimit(std::size_t limit) { _limit = limit; }
    std::size_t limit() const { return _limit; }
    std::size_t inUse() const { return _inUse; }
    std::size_t available() const { return _inUse >= _limit ? 0 : _limit - _inUse; }
    void take(std::size_t n) { _inUse += n; }
    void give(std::size_t n) { _inUse -= n < _inUse ? n : _inUse; }
    // Logs the first cut only ("file" names the system that was cut).
    void reportCut(const std::string& file);
    bool hasCut() const { return _reported; }

private:
    std::size_t _limit = kDefaultLimit;
    std::size_t _inUse = 0;
    bool _reported = false;
};

}  // namespace engine
