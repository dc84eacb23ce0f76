// TextureCache: resolves names through FileUtils and keeps one texture per
// full path. Broken textures stay cached (as null results) so a bad file is
// read and reported once, until removeAllTextures().
#include "engine/render/TextureCache.h"

#include <chrono>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/platform/FileUtils.h"

namespace engine {

Texture2D* TextureCache::addImage(const std::string& fileName) {
    const std::string fullPath = _files.fullPathForFilename(fileName);
    if (fullPath.empty()) {
        if (_reported.insert(fileName).second) log("missing picture: \"%s\"", fileName.c_str());
        return nullptr;
    }
    if (auto it = _textures.find(fullPath); it != _textures.end()) {
        return it->second->isBroken() ? nullptr : it->second.get();
    }
    std::string error;
    Texture2D* texture = Texture2D::createFromFile(fullPath, &error);
    if (!texture) {
        if (_reported.insert(fileName).second)
            log("broken picture: \"%s\" (%s: %s)", fileName.c_str(), fullPath.c_str(), error.c_str());
        return nullptr;
    }
    _textures.emplace(fullPath, texture);
    if (_decodeInBackground) {
        if (!_queue) {
            _queue = std::make_unique<DecodeQueue>(_decodeWorkers);
            _queue->setPace(_decodePace);
        }
        texture->decodeInBackground(*_queue);
        return texture;
    }
    // A texture that fails to decode logs the reason itself, once.
    if (_decodeOnLoad && !texture->ensurePixels()) {
        _reported.insert(fileName);
        return nullptr;
    }
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        const std::string fullPath = _files.fullPathForFilename(key);
        if (fullPath.empty()) return nullptr;
        it = _textures.find(fullPath);
        if (it == _textures.end()) return nullptr;
    }
    return it->second->isBroken() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() { _textures.clear(); }

std::size_t TextureCache::removeUnusedTextures() {
    std::size_t removed = 0;
    for (auto it = _textures.begin(); it != _textures.end();) {
        const Texture2D& t = *it->second;
        if (!t.isBroken() && t.getReferenceCount() == 1) {
            it = _textures.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

std::uint64_t TextureCache::bytes() const {
    std::uint64_t total = 0;
    for (const auto& [path, texture] : _textures)
        if (!texture->isBroken()) total += std::uint64_t{texture->getPixelsWide()} * texture->getPixelsHigh() * 4;
    return total;
}

void TextureCache::setDecodePace(std::uint64_t pixelsPerFrame) {
    _decodePace = pixelsPerFrame;
    if (_queue) _queue->setPace(pixelsPerFrame);
}

void TextureCache::beginFrame() {
    if (_queue) _queue->beginFrame();
}

void TextureCache::prepareDecoded(Renderer& renderer, double budgetMs) {
    if (!_decodeInBackground) return;
    if (_queue) _queue->runQueued(budgetMs);
    const auto start = std::chrono::steady_clock::now();
    for (auto& [path, texture] : _textures) {
        if (texture->isUploaded() || texture->isBroken() || !texture->pixelsReady()) continue;
        renderer.prepareTexture(texture.get());
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs)
            return;
    }
}

}  // namespace engine
