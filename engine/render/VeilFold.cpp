#include "engine/render/VeilFold.h"

namespace engine {

std::uint8_t veilAlpha(const Quad& q) {
    const Color4B& c = q.bl.color;
    if (c.r || c.g || c.b || c.a == 0 || c.a == 255) return 0;
    for (const Vertex* v : {&q.br, &q.tl, &q.tr})
        if (!(v->color == c)) return 0;
    return c.a;
}

bool darkensWithTint(bool colorQuad, bool customProgram, const BlendFunc& blend, bool solid) {
    if (colorQuad) return true;  // the colour program: the tint itself, blended premultiplied
    if (customProgram) return false;
    // Over, premultiplied: linear in both colours, never above 1 (nothing
    // clamped that scaling after would not undo) and full alpha stays full.
    // Replacing: the same when what it brings is solid.
    return blend == BlendFunc::PREMULTIPLIED || (blend == BlendFunc::OPAQUE && solid);
}

bool keepsFullAlpha(bool colorQuad, bool customProgram, const BlendFunc& blend, bool solid) {
    constexpr std::uint32_t kOne = 1, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303;
    if (colorQuad || blend.dst == kOne || blend == BlendFunc::PREMULTIPLIED) return true;
    // Its own alpha of 1, taken whole: what the program gives is not known.
    return solid && !customProgram && (blend.src == kOne || blend.src == kSrcAlpha) &&
           (blend.dst == 0 || blend.dst == kOneMinusSrcAlpha);
}

Color4B underVeil(const Color4B& c, std::uint8_t veil) {
    const unsigned keep = 255u - veil;
    auto scale = [keep](std::uint8_t v) { return static_cast<std::uint8_t>((v * keep + 127) / 255); };
    return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

std::uint8_t veilOverWindow(const VeilCandidate& c) {
    if (!c.window || !c.last || !c.lastIsColor || !c.lastCoversSurface) return 0;
    return veilAlpha(*c.last);
}

std::uint8_t veilToFold(const VeilCandidate& c) {
    // Pixels nothing covers keep the clear colour, which a veil would darken
    // too: only black stays black; its full alpha keeps the window opaque.
    if (!c.darkens) return 0;
    if (c.clear.r != 0 || c.clear.g != 0 || c.clear.b != 0 || c.clear.a != 1) return 0;
    const std::uint8_t alpha = veilOverWindow(c);
    if (alpha == 0) return 0;
    const std::vector<bool>& darkens = *c.darkens;
    for (std::size_t i = 0; i + 1 < darkens.size(); ++i) {
        if (darkens[i]) continue;
        if (c.visible && i < c.visible->size() && (*c.visible)[i].hidden) continue;  // never drawn
        return 0;
    }
    return alpha;
}

bool veilBoxes(const std::vector<PixelBox>& dirty, const std::vector<PixelBox>& top, std::vector<PixelBox>& out) {
    constexpr std::size_t kMostBoxes = 64;
    out.clear();
    std::vector<PixelBox> pieces, next;
    auto add = [&](const PixelBox& box) {
        if (box.empty()) return true;
        pieces.assign(1, box);
        for (const PixelBox& there : out) {
            next.clear();
            for (const PixelBox& p : pieces) subtractBox(p, there, next);
            pieces.swap(next);
            if (pieces.empty()) return true;
        }
        out.insert(out.end(), pieces.begin(), pieces.end());
        return out.size() <= kMostBoxes;
    };
    for (const PixelBox& b : dirty)
        if (!add(b)) return false;
    for (const PixelBox& b : top)
        if (!add(b)) return false;
    return true;
}

}  // namespace engine
