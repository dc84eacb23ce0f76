// GLProgramState: a program plus uniform values that belong to one node.
// Values are applied by the GL renderer each time it draws with this state;
// a callback uniform runs at that moment with the program and the uniform.
#pragma once

#include <array>
#include <cstdint>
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
    void setUniformFloat(const std::string& name, float value) { set(name, value); }
    void setUniformMat3(const std::string& name, const std::array<float, 9>& m) { set(name, m); }
    void setUniformMat4(const std::string& name, const std::array<float, 16>& m) { set(name, m); }
    // The value a callback gives is taken to change only when the callback is
    // set again: set it again whenever what it reads changes.
    void setUniformCallback(const std::string& name, UniformCallback cb) {
        _values[name] = std::move(cb);
        ++_version;
    }
    // Changes whenever a value may have changed, so a renderer may reuse what
    // it drew with this state while it stays the same.
    std::uint64_t version() const { return _version; }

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
    template <class T>
    void set(const std::string& name, const T& value) {
        auto it = _values.find(name);
        if (it != _values.end() && std::holds_alternative<T>(it->second) && std::get<T>(it->second) == value) return;
        _values[name] = value;
        ++_version;
    }
    RefPtr<GLProgram> _program;
    std::map<std::string, Value> _values;
    std::uint64_t _version = 0;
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
