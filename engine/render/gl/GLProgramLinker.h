// GLProgramLinker: compiles and links each GLProgram the first time the GL
// renderer draws with it, and keeps the GL object, the locations of our
// built-in uniforms and of every active uniform (in the program's
// uniformLocations). Attributes are bound to fixed locations so every program
// shares one vertex layout. A compile or link error is logged once with the
// driver's message; the program then draws nothing. Needs the context current.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"

namespace engine {

class GLProgramState;

inline constexpr std::uint32_t kAttribLocationPosition = 0;
inline constexpr std::uint32_t kAttribLocationColor = 1;
inline constexpr std::uint32_t kAttribLocationTexCoord = 2;

struct LinkedProgram {
    RefPtr<GLProgram> program;  // kept alive while its GL object exists
    std::uint32_t id = 0;       // 0: compile or link failed
    int projection = -1;
    int sampler = -1;
    std::uint64_t projectionStamp = 0;  // the projection last uploaded (see GLRenderer)
};

class GLProgramLinker {
public:
    GLProgramLinker() = default;
    GLProgramLinker(const GLProgramLinker&) = delete;
    GLProgramLinker& operator=(const GLProgramLinker&) = delete;

    // The linked program, compiled now if needed; null when it failed.
    LinkedProgram* get(GLProgram* program);
    // Deletes every GL program and forgets the programs (context current).
    void releaseAll();
    // Deletes the programs nothing but the linker holds any more.
    void releaseUnused();
    std::size_t size() const { return _programs.size(); }

    // The fragment source as compiled: our sampler declared in front (after a
    // #version line if there is one) unless the source declares it itself.
    static std::string fragmentSourceWithSampler(const std::string& source);

private:
    std::unordered_map<const GLProgram*, LinkedProgram> _programs;
};

// Uploads the state's values to the program in use: floats, 3 x 3 and 4 x 4
// matrices (untransposed), and runs callback uniforms with their location.
void applyProgramState(const GLProgramState& state, GLProgram& program);

}  // namespace engine
