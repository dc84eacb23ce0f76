// ParticleSystem: a node that plays one emitter description (a property-list
// file). Particles live in world space: moving the node moves where new ones
// are born, not the ones alive. A file that cannot be read or parsed gives an
// empty system that draws nothing (one log line names the file). Births are
// skipped while the director's particle budget (all systems together) is full.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleSimulation;
class Texture2D;

class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& plistFile);
    ~ParticleSystem() override;

    bool initWithFile(const std::string& plistFile);

    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Clears the particles and emits again from the start.
    void resetSystem();
    bool isActive() const;
    std::size_t getParticleCount() const;
    const std::string& getFileName() const { return _fileName; }
    bool isLoaded() const { return _simulation != nullptr; }

    void update(float dt) override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem();

private:
    std::string _fileName;
    std::unique_ptr<ParticleSimulation> _simulation;
    RefPtr<Texture2D> _texture;
    BlendFunc _blend;
    std::vector<Quad> _quads;
    std::size_t _budgetHeld = 0;  // particles counted in the director's budget
};

}  // namespace engine
