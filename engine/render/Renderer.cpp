#include "engine/render/Renderer.h"

namespace engine {

const BlendFunc BlendFunc::PREMULTIPLIED{1, 0x0303};
const BlendFunc BlendFunc::OPAQUE{1, 0};
const BlendFunc BlendFunc::ADDITIVE{0x0302, 1};

}  // namespace engine
