/*
 * Holds the preset blend constants, the names that RenderOptions::describe joins into one string,
 * and the pixel readback that fetches premultiplied colours from a back-end and converts them to
 * straight alpha in place.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Image.h"

namespace engine {

const BlendFunc BlendFunc::PREMULTIPLIED{1, 0x0303};
const BlendFunc BlendFunc::OPAQUE{1, 0};
const BlendFunc BlendFunc::ADDITIVE{0x0302, 1};

const char* renderStageName(RenderStage stage) {
    switch (stage) {
        case RenderStage::Cull: return "culling";
        case RenderStage::Occlude: return "occlusion";
        case RenderStage::Bands: return "bands";
        case RenderStage::Interiors: return "interiors";
        case RenderStage::Retain: return "kept layers";
        case RenderStage::Veils: return "veils";
        case RenderStage::Changed: return "changed only";
    }
    return "?";
}

std::string RenderOptions::describe() const {
    std::string out;
    // Names come out in kRenderStages order, whatever order they were set in: only({Bands, Cull})
    // gives "culling+bands".
    for (RenderStage s : kRenderStages) {
        if (!has(s)) continue;
        if (!out.empty()) out.push_back('+');
        out.append(renderStageName(s));
    }
    if (out.empty()) out = "none";
    return out;
}

bool RenderTargetBackend::readPixels(Image& out) {
    if (!readPremultiplied(out)) return false;
    out.unpremultiplyAlpha();
    return true;
}

}  // namespace engine
