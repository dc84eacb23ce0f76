/*
 * Holds the built-in shader sources as text, and the lookups behind programs, their states and the
 * program cache. Nothing here compiles a shader or calls GL. Each lookup is by name in a map and
 * reports a missing entry by its return value.
 */
#include "engine/render/GLProgram.h"

#include "engine/render/GLProgramState.h"

namespace engine {

const char* builtinPositionTextureColorVertexShader() {
    return "attribute vec4 vm_position;\n"
           "attribute vec2 vm_texCoord;\n"
           "attribute vec4 vm_color;\n"
           "uniform mat4 vm_projection;\n"
           "#ifdef GL_ES\n"
           "varying lowp vec4 v_fragmentColor;\n"
           "varying mediump vec2 v_texCoord;\n"
           "#else\n"
           "varying vec4 v_fragmentColor;\n"
           "varying vec2 v_texCoord;\n"
           "#endif\n"
           "void main()\n"
           "{\n"
           "    gl_Position = vm_projection * vm_position;\n"
           "    v_fragmentColor = vm_color;\n"
           "    v_texCoord = vm_texCoord;\n"
           "}\n";
}

// vm_texture0 is used but not declared in this text, so its declaration has to be put in front
// before compiling.
const char* builtinPositionTextureColorFragmentShader() {
    return "#ifdef GL_ES\n"
           "precision lowp float;\n"
           "#endif\n"
           "varying vec4 v_fragmentColor;\n"
           "varying vec2 v_texCoord;\n"
           "void main()\n"
           "{\n"
           "    gl_FragColor = v_fragmentColor * texture2D(vm_texture0, v_texCoord);\n"
           "}\n";
}

// Pairs with the vertex shader above through v_fragmentColor; GLSL lets a fragment shader ignore
// the other varying.
const char* builtinPositionColorFragmentShader() {
    return "#ifdef GL_ES\n"
           "precision lowp float;\n"
           "#endif\n"
           "varying vec4 v_fragmentColor;\n"
           "void main()\n"
           "{\n"
           "    gl_FragColor = v_fragmentColor;\n"
           "}\n";
}

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    auto* p = new GLProgram();
    // A std::string cannot be built from null, so a null source is stored as empty text.
    p->_vertex = vertexSource ? vertexSource : "";
    p->_fragment = fragmentSource ? fragmentSource : "";
    p->autorelease();
    return p;
}

// -1 matches GL's own answer for an unknown uniform, and glUniform calls silently ignore that
// location.
int GLProgram::getUniformLocation(const std::string& name) const {
    auto it = uniformLocations.find(name);
    return it == uniformLocations.end() ? -1 : it->second;
}

GLProgramState* GLProgramState::create(GLProgram* program) {
    auto* s = new GLProgramState();
    s->_program = program;
    s->autorelease();
    return s;
}

// Null means either that the name is not set or that its value has another type. The pointer leads
// into the stored value, so do not keep it across changes to that entry.
const float* GLProgramState::getFloat(const std::string& name) const {
    auto it = _values.find(name);
    if (it == _values.end()) return nullptr;
    return std::get_if<float>(&it->second);
}

bool GLProgramState::hasCallback(const std::string& name) const {
    auto it = _values.find(name);
    return it != _values.end() && std::holds_alternative<UniformCallback>(it->second);
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second.get();
}

// A program already stored under the key is replaced.
void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) { _programs[key] = program; }

}  // namespace engine
