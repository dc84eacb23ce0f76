// TextureCache: one texture per full path. A missing or broken picture is
// logged once (by name) and gives null; callers draw nothing for it.
// removeAllTextures() forgets every entry; textures still held by nodes live
// on. removeUnusedTextures() forgets those nothing else holds. preload()
// adds a coming screen's pictures ahead of its ask, quietly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/DecodeQueue.h"
#include "engine/render/Texture2D.h"

namespace engine {

class FileUtils;
class Renderer;

class TextureCache {
public:
    explicit TextureCache(FileUtils& files) : _files(files) {}

    // Name as the game gives it (searched in the data paths) or a full path.
    // The cache owns the returned texture; retain it to keep it past
    // removeAllTextures(). Null for a missing or broken picture, logged once
    // per name ("missing picture: ..." / "broken picture: ...").
    Texture2D* addImage(const std::string& fileName);
    // A full path, or a name as addImage takes it; null when not cached (or broken).
    Texture2D* getTextureForKey(const std::string& key) const;
    // Pictures a screen still to come will ask for, added ahead of its ask
    // so that its first frame finds them decoded and uploaded: each
    // prepareDecoded decodes kPreloadPace pixels of them on this thread
    // (counted in frames, so done after as many frames whether the frames
    // take microseconds or milliseconds) and uploads what is decoded. A
    // name not there, or not yet (data still on its way), or
    // unreadable is passed over quietly: the screen's own ask reports it,
    // once, as ever. Names not there are looked for again before each
    // upload slice, until the next sweep. Until the screen asks for it, a
    // preloaded picture outlives kPreloadSweeps - 1 sweeps of screen
    // changes (one that does not lead to its screen), not more.
    void preload(const std::vector<std::string>& names);
    static constexpr int kPreloadSweeps = 2;
    // About 0.2 ms of a core a frame: the home screen's 1.5 million pixels
    // within some 45 of the splash's 180 frames.
    static constexpr std::uint64_t kPreloadPace = 32768;
    // Preloaded pictures not asked for yet.
    std::size_t preloadedCount() const { return _preloaded.size(); }
    // Hands decoded pictures to the renderer for upload until the budget of
    // milliseconds is spent; the director calls it between frames. Without
    // decode threads it first decodes queued pictures for as long again.
    void prepareDecoded(Renderer& renderer, double budgetMs);
    // The director calls it as each frame begins: that frame's allowance
    // for background decoding (setDecodePace).
    void beginFrame();
    // Forgets every entry (broken ones too, so those are read again).
    void removeAllTextures();
    // Forgets the pictures only the cache still holds (those of screens
    // that went), which frees them, on the GPU too. Broken entries stay, so
    // each is still reported once. Returns how many went.
    std::size_t removeUnusedTextures();
    // Forgets one picture if only the cache holds it (one asked for ahead of
    // a choice the player then did not make); preloaded ones stay. True when
    // it went.
    bool removeTextureIfUnused(const std::string& fileName);
    std::size_t size() const { return _textures.size(); }
    // What the cached pictures take as RGBA8 (from their headers, so known
    // whether or not a renderer uploaded them); broken ones count nothing.
    std::uint64_t bytes() const;

    // With a drawing renderer, pixels are decoded when a texture is first
    // added (a picture that then fails to decode counts as broken).
    // Decoding on worker threads instead: creating a screen full of sprites
    // never stalls a frame; the first draw of a picture waits for it alone.
    void setDecodeInBackground(bool background) { _decodeInBackground = background; }
    void setDecodeOnLoad(bool decode) { _decodeOnLoad = decode; }
    // Decode threads for the queue made on first use (0: the main thread
    // decodes in the slice of prepareDecoded()).
    void setDecodeWorkers(unsigned workers) { _decodeWorkers = workers; }
    // Pixels the decode threads may start a frame (DecodeQueue pacing); 0: no limit.
    void setDecodePace(std::uint64_t pixelsPerFrame);

    // Some 0.3 million pixels a frame (about 6 ms of one core, in slices):
    // a studio's seven million pixels within the first 25 frames of its 1 s
    // fade, before the first frame that draws it (under its loading
    // picture, whose cover the renderer works out from every picture's
    // pixels), without a two-core phone's frames losing a core meanwhile.
    static constexpr std::uint64_t kDecodePace = 300000;

private:
    // False while the name is not there (to look for again).
    bool preloadOne(const std::string& name);
    DecodeQueue& queue();

    FileUtils& _files;
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    std::unordered_set<std::string> _reported;  // names already logged as missing or broken
    std::unordered_map<std::string, int> _preloaded;  // full path -> sweeps it may still outlive
    std::vector<std::string> _preloadLater;           // names not there yet
    bool _decodeOnLoad = false;
    bool _decodeInBackground = false;
    unsigned _decodeWorkers = DecodeQueue::defaultWorkers();
    std::uint64_t _decodePace = kDecodePace;
    std::unique_ptr<DecodeQueue> _queue;
};

}  // namespace engine
