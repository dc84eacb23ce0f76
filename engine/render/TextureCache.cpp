// TextureCache: resolves names through FileUtils and keeps one texture per
// full path. Broken textures stay cached (as null results) so a bad file is
// read and reported once, until removeAllTextures(). A preload looks names
// up ahead (FileUtils::lookAhead), reports nothing and caches nothing broken.
#include "engine/render/TextureCache.h"

#include <algorithm>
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
        _preloaded.erase(fullPath);  // its screen came: its nodes hold it from now on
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
        texture->decodeInBackground(queue());
        return texture;
    }
    // A texture that fails to decode logs the reason itself, once.
    if (_decodeOnLoad && !texture->ensurePixels()) {
        _reported.insert(fileName);
        return nullptr;
    }
    return texture;
}

DecodeQueue& TextureCache::queue() {
    if (!_queue) {
        _queue = std::make_unique<DecodeQueue>(_decodeWorkers);
        _queue->setPace(_decodePace);
    }
    return *_queue;
}

void TextureCache::preload(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (!preloadOne(name) && std::find(_preloadLater.begin(), _preloadLater.end(), name) == _preloadLater.end())
            _preloadLater.push_back(name);
}

bool TextureCache::preloadOne(const std::string& name) {
    const std::string fullPath = _files.lookAhead(name);
    if (fullPath.empty()) return false;
    if (_textures.count(fullPath)) return true;  // asked for already (or preloaded)
    Texture2D* texture = Texture2D::createFromFile(fullPath);
    if (!texture) return true;  // unreadable: the screen's ask reports it
    _textures.emplace(fullPath, texture);
    _preloaded.emplace(fullPath, kPreloadSweeps);
    // Never decoded on the spot: the frame that preloads must not pay for it.
    if (_decodeInBackground) texture->decodeInSlices(queue());
    return true;
}

// Tries the key as it stands first, which spares a full path the file search, then resolves it as
// a name.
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

void TextureCache::removeAllTextures() {
    _textures.clear();
    _preloaded.clear();
    _preloadLater.clear();
}

std::size_t TextureCache::removeUnusedTextures() {
    _preloadLater.clear();  // a screen change came: the screen asks for itself now
    std::size_t removed = 0;
    for (auto it = _textures.begin(); it != _textures.end();) {
        const Texture2D& t = *it->second;
        if (auto mark = _preloaded.find(it->first); mark != _preloaded.end()) {
            if (--mark->second > 0) {  // its screen may still come
                ++it;
                continue;
            }
            _preloaded.erase(mark);
        }
        if (!t.isBroken() && t.getReferenceCount() == 1) {
            it = _textures.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

bool TextureCache::removeTextureIfUnused(const std::string& fileName) {
    const auto it = _textures.find(_files.fullPathForFilename(fileName));
    if (it == _textures.end() || _preloaded.count(it->first) || it->second->isBroken() ||
        it->second->getReferenceCount() != 1)
        return false;
    _textures.erase(it);
    return true;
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
    if (!_preloadLater.empty()) {
        std::vector<std::string> names;
        names.swap(_preloadLater);
        for (const std::string& name : names)
            if (!preloadOne(name)) _preloadLater.push_back(name);
    }
    if (!_decodeInBackground) return;
    if (_queue) {
        _queue->runSlices(kPreloadPace);
        _queue->runQueued(budgetMs);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto& [path, texture] : _textures) {
        if (texture->isUploaded() || texture->isBroken() || !texture->pixelsReady()) continue;
        // A preloaded picture that failed to decode waits for its screen's
        // ask, which reports it then, as if it had not been preloaded.
        if (texture->decodeFailed() && _preloaded.count(path)) continue;
        renderer.prepareTexture(texture.get());
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs)
            return;
    }
}

}  // namespace engine
