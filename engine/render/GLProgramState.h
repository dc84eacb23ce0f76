// GLProgramState: a program plus uniform values that belong to one node.
// Values are applied by the GL renderer each time it draws with this state;
// a callback uniform runs at that moment with the program and the uniform.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"

namespace engine {

struct Uniform {
    std::string name;
    int location = -1;
};

class GLProgramState : public Ref {
public:
    using UniformCallback = std::function<void(GLProgram*, Uniform*)>;
    using Value = std::variant<float, std::array<float, 9>, std::array<float, 16>, UniformCallback>;

    static GLProgramState* create(GLProgram* program);

    GLProgram* getGLProgram() const { return _program.get(); }
    void setUniformFloat(const std::string& name, float value) { _values[name] = value; }
    void setUniformMat3(const std::string& name, const std::array<float, 9>& m) { _values[name] = m; }
    void setUniformMat4(const std::string& name, const std::array<float, 16>& m) { _values[name] = m; }
    void setUniformCallback(const std::string& name, UniformCallback cb) { _values[name] = std::move(cb); }

    // Whether the program draws fully opaque wherever the texels it reads are
    // (whatever the tint): then a picture's opaque interior may be drawn
    // without blending. The built-in program needs an opaque tint instead.
    void setOpaqueOverOpaqueTexels(bool opaque) { _opaqueOverOpaque = opaque; }
    bool opaqueOverOpaqueTexels() const { return _opaqueOverOpaque; }

    const std::map<std::string, Value>& getValues() const { return _values; }
    const float* getFloat(const std::string& name) const;
    bool hasCallback(const std::string& name) const;

private:
    GLProgramState() = default;
    RefPtr<GLProgram> _program;
    std::map<std::string, Value> _values;
    bool _opaqueOverOpaque = false;
};

// Programs shared by key for the life of the process (of the director).
class GLProgramCache {
public:
    GLProgram* getGLProgram(const std::string& key) const;
    void addGLProgram(GLProgram* program, const std::string& key);

private:
    std::map<std::string, RefPtr<GLProgram>> _programs;
};

}  // namespace engine
