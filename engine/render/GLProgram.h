// GLProgram: a vertex and fragment shader pair, compiled by the GL renderer
// the first time it is used. Our built-in names: attributes vm_position,
// vm_color, vm_texCoord; uniform vm_projection (world to clip); sampler
// vm_texture0 for texture unit 0. The engine declares the sampler in front of
// every fragment source, so a fragment shader just uses it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

inline constexpr const char* kAttribPosition = "vm_position";
inline constexpr const char* kAttribColor = "vm_color";
inline constexpr const char* kAttribTexCoord = "vm_texCoord";
inline constexpr const char* kUniformProjection = "vm_projection";
inline constexpr const char* kUniformSampler = "vm_texture0";

// Vertex shader for positions already in world space: projection × position,
// passes v_texCoord and the vertex colour v_fragmentColor on.
const char* builtinPositionTextureColorVertexShader();
// Fragment shader: texture × vertex colour.
const char* builtinPositionTextureColorFragmentShader();
// Fragment shader: vertex colour only (colour quads).
const char* builtinPositionColorFragmentShader();

class GLProgram : public Ref {
public:
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);

    const std::string& getVertexSource() const { return _vertex; }
    const std::string& getFragmentSource() const { return _fragment; }

    // GL side (the renderer fills these when it links the program).
    std::uint32_t gpuProgram = 0;
    bool linkFailed = false;
    std::unordered_map<std::string, int> uniformLocations;
    int getUniformLocation(const std::string& name) const;

private:
    GLProgram() = default;
    std::string _vertex, _fragment;
};

}  // namespace engine
