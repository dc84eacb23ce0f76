/*
 * Plays one particle description as a scene node. Loading turns the file into a config, then a
 * texture, a blend function and a simulation; when the file can't be used, the simulation stays
 * null and the other methods treat the node as empty. Each update moves the simulation on in world
 * space and settles its particle count with the budget shared through SceneServices. Drawing turns
 * the resulting particles into one batch of premultiplied quads.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleBudget.h"
#include "engine/scene/ParticleConfig.h"
#include "engine/scene/ParticleSimulation.h"
#include "engine/scene/SceneServices.h"

namespace engine {

namespace {
constexpr std::uint64_t kMaxDescriptionBytes = 4ull << 20;
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() {
    // Covers a system destroyed while it still holds a share; after onExit the held count is zero,
    // so nothing is returned twice. SceneServices may already be gone, hence the check.
    if (auto* s = SceneServices::current()) s->particleBudget().give(_budgetHeld);
}

void ParticleSystem::onExit() {
    Node::onExit();
    // The simulation keeps its particles here. If the node is updated again, update() takes their
    // count from the budget anew, which is why the held count must drop to zero.
    if (auto* s = SceneServices::current()) s->particleBudget().give(_budgetHeld);
    _budgetHeld = 0;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    // Fails only when Node::init fails; an unreadable description still yields a node, so callers
    // tell the two apart with isLoaded().
    if (p->initWithFile(plistFile)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    if (!Node::init()) return false;
    _fileName = plistFile;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    scheduleUpdate();

    FileUtils* files = FileUtils::getInstance();
    const std::string path = files ? files->fullPathForFilename(plistFile) : "";
    std::vector<std::uint8_t> bytes;
    // A null FileUtils gives an empty path, so this test also guards every later use of files.
    if (path.empty() || !files->getContents(path, bytes, kMaxDescriptionBytes)) {
        log("missing particle description: \"%s\"; the effect is empty", plistFile.c_str());
        return true;  // an empty system: the game goes on
    }
    ParticleConfig config;
    std::string error;
    if (!loadParticleConfig(bytes, config, &error, plistFile)) return true;  // logged by the loader

    // The picture: a named file inside the data folders, else the embedded one.
    if (!config.textureFileName.empty() && isAcceptableTextureFileName(config.textureFileName)) {
        const std::string full = files->fullPathInSearchPaths(config.textureFileName);
        if (!full.empty())
            if (auto* s = SceneServices::current()) _texture = s->textures()->addImage(full);
    } else if (!config.textureFileName.empty()) {
        log("particle description \"%s\": texture name \"%s\" refused", plistFile.c_str(),
            config.textureFileName.c_str());
    }
    // The embedded picture also steps in when the named one was refused or could not be loaded.
    if (!_texture && config.hasEmbeddedTexture()) {
        _texture = Texture2D::createFromImage(config.texture, plistFile + "#texture");
    }
    if (!_texture && !config.textureFileName.empty() && !config.hasEmbeddedTexture())
        log("particle description \"%s\": picture \"%s\" not found", plistFile.c_str(),
            config.textureFileName.c_str());
    // Must run before the simulation is built: its constructor copies the sizes out of the config,
    // so a later change would reach no particle.
    if (_texture) config.useTextureWidthAsDefaultSize(_texture->getContentSize().width);

    // Pictures are premultiplied, so "source alpha" factors become "one".
    const std::uint32_t src = config.blendFuncSource == blend::kSrcAlpha ? blend::kOne : config.blendFuncSource;
    // With a source alpha factor, a premultiplied pixel of alpha 0.5 would be scaled twice, to a
    // quarter of its colour. The destination factor passes unchanged.
    _blend = BlendFunc{src, config.blendFuncDestination};
    _simulation = std::make_unique<ParticleSimulation>(config);
    return true;
}

void ParticleSystem::stopSystem() {
    if (_simulation) _simulation->stop();
}

void ParticleSystem::resetSystem() {
    if (_simulation) _simulation->reset();
}

bool ParticleSystem::isActive() const { return _simulation && _simulation->isEmitting(); }

std::size_t ParticleSystem::getParticleCount() const { return _simulation ? _simulation->particleCount() : 0; }

void ParticleSystem::update(float dt) {
    if (!_simulation) return;
    const AffineTransform world = getNodeToWorldTransform();
    const Vec2 anchorInPoints(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
    // Length of the transform's (a, b) pair, so rotation does not alter it: a = 0, b = 2 gives 2.
    // One scale serves both axes.
    const float scale = std::sqrt(world.a * world.a + world.b * world.b);
    ParticleBudget* budget = nullptr;
    if (auto* s = SceneServices::current()) budget = &s->particleBudget();
    std::size_t maxBirths = SIZE_MAX;
    if (budget) {
        // Hand back last frame's share first, so that the room includes this system's own
        // particles; they are then subtracted. Room 100 with 30 alive allows 70 births, room 20
        // with 30 alive allows none. Particles that die in this update free their places only for
        // the next one.
        budget->give(_budgetHeld);
        const std::size_t room = budget->available(), alive = _simulation->particleCount();
        maxBirths = room > alive ? room - alive : 0;
    }
    const bool cut = _simulation->update(dt, world.apply(anchorInPoints), scale, maxBirths);
    if (budget) {
        _budgetHeld = _simulation->particleCount();
        budget->take(_budgetHeld);
        if (cut) budget->reportCut(_fileName);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform&) {
    if (!_simulation || !_texture || _simulation->particleCount() == 0) return;
    // Only a renderer that draws pixels needs them; others still get the quads.
    if (renderer.drawsPixels() && !_texture->isUploaded() && !_texture->ensurePixels()) return;
    const float opacity = _displayedOpacity / 255.0f;
    // The picture keeps its aspect: size is the drawn width.
    const float aspect = _texture->getPixelsWide() > 0
                             ? static_cast<float>(_texture->getPixelsHigh()) / static_cast<float>(_texture->getPixelsWide())
                             : 1.0f;
    // The vector is a member so its storage is reused from frame to frame.
    _quads.clear();
    _quads.reserve(_simulation->particleCount());
    for (const Particle& p : _simulation->particles()) {
        const float half = p.size * 0.5f;
        if (half <= 0) continue;
        const float rad = p.rotation * static_cast<float>(std::numbers::pi) / 180.0f;
        const float c = std::cos(rad), s = std::sin(rad);
        const float hx = half, hy = half * aspect;
        const float a = std::clamp(p.color.a * opacity, 0.0f, 1.0f);
        // Colour is multiplied by alpha, then rounded: 0.5 at alpha 0.5 gives 63.75, stored as 64.
        auto ch = [&](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * a * 255.0f + 0.5f); };
        const Color4B col{ch(p.color.r), ch(p.color.g), ch(p.color.b), static_cast<std::uint8_t>(a * 255.0f + 0.5f)};
        // Takes corner signs, scales them to half extents, then rotates about the centre. A square
        // of size 10 turned 90 degrees moves corner (5, -5) to (5, 5).
        auto v = [&](float dx, float dy, float u, float w) {
            dx *= hx;
            dy *= hy;
            return Vertex{p.position.x + dx * c - dy * s, p.position.y + dx * s + dy * c, col, u, w};
        };
        _quads.push_back(Quad{v(-1, -1, 0, 1), v(1, -1, 1, 1), v(-1, 1, 0, 0), v(1, 1, 1, 0)});
    }
    renderer.submitQuads(_texture.get(), _programState, _blend, _quads.data(), _quads.size());
}

}  // namespace engine
