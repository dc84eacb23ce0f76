// KeptLayers: most of a screen stays the same from frame to frame while a
// few things move (sparkles, a bouncing button, a fading overlay). A picture
// is kept of what stayed the same; a frame is then that picture copied once,
// opaque, every layer below the last kept one drawn again only inside the few
// boxes where something moved, appeared or went, and what lies over all the
// kept layers drawn as usual. Pixels are those of drawing every layer:
// outside the boxes the layers under the top ones are the kept ones, in the
// same order. This
// decides what to keep and where a frame differs; it knows no GL: the GL
// renderer draws by its plans, the null renderer counts by them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/QuadVisibility.h"
#include "engine/render/Renderer.h"

namespace engine {

// One quad as a renderer will draw it.
struct KeptEntry {
    // What decides its pixels.
    std::uintptr_t texture = 0;      // the back-end's name of the picture; 0 for a colour quad
    RefPtr<GLProgramState> program;  // null: the built-in program (held: no other state takes its address)
    std::uint64_t programVersion = 0;
    BlendFunc blend;
    bool clipped = false;
    PixelBox clip;
    Quad quad;
    // Not compared.
    PixelBox touched;            // every pixel it may change
    std::uint64_t fill = 0;      // those pixels, blended ones twice
    bool coversSurface = false;  // opaque over the whole surface
    bool hidden = false;         // under a later opaque quad of its frame: none of its pixels shows

    bool sameAs(const KeptEntry& o) const;
    std::uint64_t hash() const;
};

// The surface a list is drawn on: a kept picture fits only the same.
struct KeptSurface {
    int width = 0, height = 0;  // pixels
    float worldWidth = 0, worldHeight = 0;
    Color4F clear;
    bool cleared = true;  // false: a target begun without a clear, its old pixels show
};

class KeptLayers {
public:
    struct Plan {
        bool build = false;         // first draw the entries marked in `kept` alone into the kept picture
        std::vector<bool> kept;     // (with build) the entries it holds
        // Copy the kept picture, draw the entries before `tail` again inside
        // `dirty` only, then those from `tail` on as usual.
        bool reuse = false;
        std::size_t tail = 0;
        std::vector<PixelBox> dirty;  // disjoint boxes where the frame may differ from the kept picture
        // Draw the entries marked in `kept`, from the prepareFrom-th to before
        // the prepareTo-th of them, into the kept picture (cleared first when
        // from is 0): what a cover hides, readied a few layers a frame for
        // when it goes. The frame itself is drawn as usual.
        bool prepare = false;
        std::size_t prepareFrom = 0, prepareTo = 0;
    };
    // For the first drawing of a surface in a frame. Only the window's own
    // frames teach what stays the same; another surface of its size (a
    // capture of the screen) may reuse what was kept from them.
    const Plan& plan(const std::vector<KeptEntry>& entries, const KeptSurface& surface, bool window);
    // The kept picture is gone or could not be made.
    void drop() {
        _kept.clear();
        _beneath.clear();
    }
    // Something the entries do not show has changed (a picture's pixels
    // under a name, the renderer's options): nothing kept may be reused.
    void forget();
    std::size_t keptEntries() const { return _kept.size(); }

    // Within one surface's area a frame may differ in at most this many boxes.
    static constexpr std::size_t kMaxDirty = 24;

    // For each entry the index of the same entry in reference, in order (a
    // subsequence of it), or -1.
    void match(const std::vector<KeptEntry>& entries, const std::vector<KeptEntry>& reference,
               std::vector<int>& out);
    // The disjoint boxes covering boxes (a few, merged where that costs
    // little); their total area.
    long long merge(std::vector<PixelBox>& boxes) const;

private:

    // What a cover over the whole window hides, being drawn into the kept
    // picture: true when this frame goes on with it.
    bool prepareBeneath(const std::vector<KeptEntry>& entries, const KeptSurface& surface);

    std::vector<KeptEntry> _kept;  // what the kept picture holds
    std::vector<KeptEntry> _beneath;  // what is being drawn into it under a cover
    std::size_t _beneathDrawn = 0;    // how many of them are in it
    KeptSurface _beneathSurface;
    KeptSurface _keptSurface;
    bool _keptCovers = false;  // one of them hides the clear colour
    std::vector<KeptEntry> _last;  // the window's last list
    KeptSurface _lastSurface;
    std::vector<int> _lastStill;  // frames each of its entries has stayed the same
    std::vector<int> _toKept, _toLast, _still;
    std::vector<bool> _keptSeen;
    std::vector<std::pair<std::uint64_t, int>> _index;
    std::vector<PixelBox> _boxes;
    Plan _plan;
};

}  // namespace engine
