/*
 * Defines the shared blend constants; readPixels converts out to straight alpha only after the
 * premultiplied read succeeds.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Image.h"

namespace engine {

const BlendFunc BlendFunc::PREMULTIPLIED{1, 0x0303};
const BlendFunc BlendFunc::OPAQUE{1, 0};
const BlendFunc BlendFunc::ADDITIVE{0x0302, 1};

bool RenderTargetBackend::readPixels(Image& out) {
    if (!readPremultiplied(out)) return false;
    out.unpremultiplyAlpha();
    return true;
}

}  // namespace engine
