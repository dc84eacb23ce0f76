/*
 * Turns GLProgram sources into linked GL programs and remembers the outcome by program address,
 * failures included, so a broken shader is tried and logged once. A request goes through get(): a
 * known program returns its stored entry, and a new one is compiled, linked, asked for its active
 * uniforms and entered in the map. The map entry holds a reference to the program, so its address
 * cannot be reused while it is the key. releaseUnused and releaseAll undo this and need the
 * context current. applyProgramState then uploads a state's values, which works only after
 * glUseProgram.
 */
#include "engine/render/gl/GLProgramLinker.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLProgramState.h"

namespace engine {

namespace {

// Asks for the log's length first and then reads into a string of that size. Trailing line ends
// and the terminator that the length includes are cut, so the text fits on one log line.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating null, so 1 stands for an empty log just as 0 does.
    if (length <= 1) return "(no message)";
    std::string text(static_cast<std::size_t>(length), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

// Returns a shader the caller must delete, or 0 when it could not be created or compiled. A failed
// shader is deleted here, after its log has been read from it.
GLuint compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    if (!shader) return 0;
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log("GL: %s shader does not compile: %s", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
            infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Joins several lambdas into one callable for std::visit, which picks the one whose parameter type
// matches the value held.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

std::string GLProgramLinker::fragmentSourceWithSampler(const std::string& source) {
    const std::string declaration = std::string("uniform sampler2D ") + kUniformSampler + ";\n";
    if (source.find(std::string("sampler2D ") + kUniformSampler) != std::string::npos) return source;
    // A #version directive must stay the first line.
    const auto first = source.find_first_not_of(" \t\r\n");
    // Compares the 8 characters of the directive at the first character that is not blank, so
    // leading empty lines do not hide it. For "#version 100\nvoid main..." the declaration goes
    // between the two lines.
    if (first != std::string::npos && source.compare(first, 8, "#version") == 0) {
        const auto eol = source.find('\n', first);
        if (eol == std::string::npos) return source + "\n" + declaration;
        return source.substr(0, eol + 1) + declaration + source.substr(eol + 1);
    }
    return declaration + source;
}

LinkedProgram* GLProgramLinker::get(GLProgram* program) {
    if (!program) return nullptr;
    // An entry with id 0 is a remembered failure: it gives null at once instead of compiling again
    // on each draw.
    auto it = _programs.find(program);
    if (it != _programs.end()) return it->second.id ? &it->second : nullptr;

    // The entry starts out as failed and is marked good only after linking, so the early returns
    // below need no bookkeeping. Pointers to entries of an unordered_map survive later insertions,
    // which lets callers hold the result until the entry is erased.
    LinkedProgram& linked = _programs[program];
    linked.program = program;
    program->linkFailed = true;
    program->gpuProgram = 0;
    program->uniformLocations.clear();

    const GLuint vs = compile(GL_VERTEX_SHADER, program->getVertexSource());
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSourceWithSampler(program->getFragmentSource())) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return nullptr;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    // Attribute bindings take effect at the next link, so they have to come before glLinkProgram.
    glBindAttribLocation(id, kAttribLocationPosition, kAttribPosition);
    glBindAttribLocation(id, kAttribLocationColor, kAttribColor);
    glBindAttribLocation(id, kAttribLocationTexCoord, kAttribTexCoord);
    glLinkProgram(id);
    // A linked program no longer needs its shader objects. Detaching them first lets
    // glDeleteShader free them now rather than when the program goes.
    glDetachShader(id, vs);
    glDetachShader(id, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("GL: program does not link: %s", infoLog(id, true).c_str());
        glDeleteProgram(id);
        return nullptr;
    }

    GLint count = 0, maxLength = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    std::vector<char> name(static_cast<std::size_t>(maxLength > 0 ? maxLength : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size, &type,
                           name.data());
        std::string n(name.data(), static_cast<std::size_t>(length));
        // GL reports a uniform array by its first element. "weights[0]" is stored as "weights",
        // which GL resolves to the same location.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        program->uniformLocations[n] = glGetUniformLocation(id, n.c_str());
    }
    linked.id = id;
    linked.projection = program->getUniformLocation(kUniformProjection);
    linked.sampler = program->getUniformLocation(kUniformSampler);
    program->gpuProgram = id;
    program->linkFailed = false;
    if (linked.sampler >= 0) {
        // A sampler uniform can be set only on the program in use. The previous program is put
        // back, or the renderer's record of the bound program would no longer match GL.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(id);
        glUniform1i(linked.sampler, 0);
        glUseProgram(static_cast<GLuint>(previous));
    }
    return &linked;
}

// Clears linkFailed as well, so a program that outlives this linker's GL objects can be linked
// afresh.
void GLProgramLinker::releaseAll() {
    for (auto& [key, linked] : _programs) {
        if (linked.id) glDeleteProgram(linked.id);
        if (linked.program) {
            linked.program->gpuProgram = 0;
            linked.program->linkFailed = false;
            linked.program->uniformLocations.clear();
        }
    }
    _programs.clear();
}

void GLProgramLinker::releaseUnused() {
    for (auto it = _programs.begin(); it != _programs.end();) {
        LinkedProgram& linked = it->second;
        // A count of 1 is the reference held by this entry. Erasing the entry drops it, so the
        // program must not be touched after that.
        if (linked.program && linked.program->getReferenceCount() == 1) {
            if (linked.id) glDeleteProgram(linked.id);
            linked.program->gpuProgram = 0;
            it = _programs.erase(it);
        } else {
            ++it;
        }
    }
}

void applyProgramState(const GLProgramState& state, GLProgram& program) {
    for (const auto& entry : state.getValues()) {
        // A named reference, not a structured binding: older compilers
        // refuse to capture those in the lambda below.
        const auto& name = entry.first;
        const auto& value = entry.second;
        // glUniform calls ignore location -1, so a value for a uniform the compiler removed does
        // no harm.
        const int location = program.getUniformLocation(name);
        std::visit(Overloaded{
                       [&](float f) { glUniform1f(location, f); },
                       [&](const std::array<float, 9>& m) { glUniformMatrix3fv(location, 1, GL_FALSE, m.data()); },
                       [&](const std::array<float, 16>& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.data()); },
                       [&](const GLProgramState::UniformCallback& callback) {
                           if (!callback) return;
                           Uniform uniform{name, location};
                           callback(&program, &uniform);
                       },
                   },
                   value);
    }
}

}  // namespace engine
