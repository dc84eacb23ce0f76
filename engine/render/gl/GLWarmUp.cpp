// States met before they show. A driver may build its code for a program,
// blend and surface at the first draw that uses them. A quad hidden under a
// cover (a studio under its loading picture) is drawn once, into one of its
// pixels the cover paints over, so that cost is met then, one new state a
// frame (the plan's rule), and not on the frame the cover goes.
#include <cstdio>

#include "engine/render/gl/GLRenderer.h"

namespace engine {

std::string GLRenderer::drawState(const GLProgram* program, const BlendFunc& blend) const {
    char key[96];
    std::snprintf(key, sizeof key, "%p %d %d %d %u", static_cast<const void*>(program),
                  blend == BlendFunc::OPAQUE ? 0 : 1, int(blend.src), int(blend.dst), _boundFbo);
    return key;
}

bool GLRenderer::warmUp(const BatchKey& key, const Vertex* quad, const PixelBox& pixel) {
    const BlendFunc blend = key.kind == BatchKey::Kind::Color ? BlendFunc::PREMULTIPLIED : key.blend;
    if (_drawnStates.count(drawState(programOf(key), blend))) return false;
    // Beside the batch the plan is gathering, which goes on as it was: the
    // later opaque quads paint that pixel whatever comes between.
    draw(key, {true, pixel}, quad, 1);
    return true;
}

}  // namespace engine
