// The hue sprite and its matrix helpers. The only game file that talks to GL:
// it uploads its 3 x 3 matrix uniform itself, from the program state's
// callback, while the renderer has the program in use.
#include "SpriteWithHue.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

// --- matrices ------------------------------------------------------------------

const char* colorRotationShaderBody() {
    // Sixteen lines; the blanks are part of the text and carry no meaning.
    return "                                                               \n"
           "    #ifdef GL_ES                                                    \n"
           "    precision mediump float;                                        \n"
           "    #endif                                                          \n"
           "    \n"
           "    varying vec2 v_texCoord;                                        \n"
           "    uniform mat3 u_hue;                                             \n"
           "    uniform float u_alpha;                                          \n"
           "    \n"
           "    void main()                                                     \n"
           "    {                                                               \n"
           "    vec4 pixColor = texture2D(vm_texture0, v_texCoord);             \n"
           "    vec3 rgbColor = u_hue * pixColor.rgb;                           \n"
           "    gl_FragColor = vec4(rgbColor, pixColor.a * u_alpha);            \n"
           "    }                                                               \n"
           "    ";
}

// The three rotation helpers take a sine and a cosine, not an angle, and fill all nine entries.
// With colours read as row vectors, each row is where one axis goes: here y goes to (0, rc, rs).
// Negating rs alone gives the inverse turn, which hueMatrix relies on.
void xRotateMat(float mat[3][3], float rs, float rc) {
    mat[0][0] = 1.0f;
    mat[0][1] = 0.0f;
    mat[0][2] = 0.0f;
    mat[1][0] = 0.0f;
    mat[1][1] = rc;
    mat[1][2] = rs;
    mat[2][0] = 0.0f;
    mat[2][1] = -rs;
    mat[2][2] = rc;
}

// A positive rs leans x towards negative z here: x goes to (rc, 0, -rs).
void yRotateMat(float mat[3][3], float rs, float rc) {
    mat[0][0] = rc;
    mat[0][1] = 0.0f;
    mat[0][2] = -rs;
    mat[1][0] = 0.0f;
    mat[1][1] = 1.0f;
    mat[1][2] = 0.0f;
    mat[2][0] = rs;
    mat[2][1] = 0.0f;
    mat[2][2] = rc;
}

void zRotateMat(float mat[3][3], float rs, float rc) {
    mat[0][0] = rc;
    mat[0][1] = rs;
    mat[0][2] = 0.0f;
    mat[1][0] = -rs;
    mat[1][1] = rc;
    mat[1][2] = 0.0f;
    mat[2][0] = 0.0f;
    mat[2][1] = 0.0f;
    mat[2][2] = 1.0f;
}

// Entry [y][x] is row y of b times column x of a, so for row vectors b acts first and a second.
// hueMatrix therefore passes each new step as a and the product so far as b.
void matrixMult(const float a[3][3], const float b[3][3], float c[3][3]) {
    // The product is built aside because c may be an input: writing c[0][0] at once would spoil
    // b[0][0], which entry [0][1] still needs.
    float t[3][3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Single precision, left to right, no fused multiply-add.
            float s = b[y][0] * a[0][x];
            const float p1 = b[y][1] * a[1][x];
            s = s + p1;
            const float p2 = b[y][2] * a[2][x];
            t[y][x] = s + p2;
        }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) c[y][x] = t[y][x];
}

// The result leaves greys as they are, since they lie on the axis of the turn. An angle of 0 gives
// the identity up to rounding; 2π/3, about 2.094, takes pure red to pure green.
void hueMatrix(float mat[3][3], float angle) {
    float tmp[3][3];
    // Turn the grey axis onto z, rotate about z, turn it back.
    float mag = 1.4142135f;
    // Sine and cosine of 45 degrees: this step takes (1, 1, 1) to (1, 0, 1.414), into the plane of
    // x and z.
    const float xrs = 1.0f / mag;
    const float xrc = 1.0f / mag;
    xRotateMat(mat, xrs, xrc);
    mag = 1.7320508f;
    // About -0.577, with a cosine of about 0.816: together they take (1, 0, 1.414) on to (0, 0,
    // 1.732), which lies on z.
    const float yrs = -1.0f / mag;
    const float yrc = static_cast<float>(std::sqrt(2.0) / static_cast<double>(mag));
    yRotateMat(tmp, yrs, yrc);
    matrixMult(tmp, mat, mat);

    const float zrs = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float zrc = static_cast<float>(std::cos(static_cast<double>(angle)));
    zRotateMat(tmp, zrs, zrc);
    matrixMult(tmp, mat, mat);

    // The two tilts are undone in reverse order, y before x, by negating only their sines. In the
    // other order the grey axis would not come back to where it began.
    yRotateMat(tmp, -yrs, yrc);
    matrixMult(tmp, mat, mat);
    xRotateMat(tmp, -xrs, xrc);
    matrixMult(tmp, mat, mat);
}

// Scales the matrix in place, so a second call compounds: 0.5 twice gives 0.25. It must follow a
// fresh hueMatrix.
void premultiplyAlpha(float mat[3][3], float alpha) {
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) mat[y][x] = mat[y][x] * alpha;
}

// --- factories -------------------------------------------------------------------

namespace {
// Hands a sprite whose initialiser succeeded to the pool; destroys the others.
SpriteWithHue* finish(SpriteWithHue* sprite, bool ok) {
    if (ok) {
        sprite->autorelease();
        return sprite;
    }
    // A sprite that failed was never handed to the pool, so this is its only release.
    delete sprite;
    return nullptr;
}
}  // namespace

SpriteWithHue* SpriteWithHue::create(const std::string& filename) {
    auto* s = new SpriteWithHue();
    // initWithFile is inherited; the hue setup itself sits in the three-argument initWithTexture
    // override.
    return finish(s, s->initWithFile(filename));
}

SpriteWithHue* SpriteWithHue::create(const std::string& filename, const engine::Rect& rect) {
    auto* s = new SpriteWithHue();
    return finish(s, s->initWithFile(filename, rect));
}

SpriteWithHue* SpriteWithHue::createWithTexture(engine::Texture2D* texture) {
    auto* s = new SpriteWithHue();
    return finish(s, s->initWithTexture(texture));
}

SpriteWithHue* SpriteWithHue::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect,
                                                bool rotated) {
    auto* s = new SpriteWithHue();
    return finish(s, s->initWithTexture(texture, rect, rotated));
}

SpriteWithHue* SpriteWithHue::createWithSpriteFrame(engine::SpriteFrame* spriteFrame) {
    if (!spriteFrame) return nullptr;
    auto* s = new SpriteWithHue();
    return finish(s, s->initWithSpriteFrame(spriteFrame));
}

SpriteWithHue* SpriteWithHue::createWithSpriteFrameName(const std::string& spriteFrameName) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        char message[256];
        std::snprintf(message, sizeof message, "Invalid spriteFrameName: %s", spriteFrameName.c_str());
        // If the assertion returns, the null frame goes on to createWithSpriteFrame, which answers
        // null without allocating a sprite.
        engine::assertion(false, "%s", message);
    }
    return createWithSpriteFrame(frame);
}

SpriteWithHue::~SpriteWithHue() = default;

// --- initialisers ------------------------------------------------------------------

bool SpriteWithHue::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    const bool ok = Sprite::initWithTexture(texture, rect, rotated);
    if (ok) {
        // The hue must be set before initShader, which ends by computing the matrix from it. When
        // the base initialiser fails, neither step runs.
        setupDefaultSettings();
        initShader();
    }
    return ok;
}

bool SpriteWithHue::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool SpriteWithHue::initWithTexture(engine::Texture2D* texture) {
    engine::assertion(texture != nullptr, "Invalid texture for sprite");
    engine::Rect rect = engine::Rect::ZERO;
    // The rectangle covers the whole texture from the origin; with a null texture it stays zero.
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool SpriteWithHue::initWithSpriteFrame(engine::SpriteFrame* spriteFrame) {
    engine::assertion(spriteFrame != nullptr, "%s", "");
    if (!spriteFrame) return false;
    const bool ok = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
    setDisplayFrame(spriteFrame);
    return ok;
}

void SpriteWithHue::setupDefaultSettings() { _hue = 0.0f; }

// The pointer is looked up in the current director's cache on each call and never kept in a
// static, so it cannot outlast that cache unnoticed. Null when there is no director.
engine::GLProgram* SpriteWithHue::Program() {
    engine::Director* director = engine::Director::getInstance();
    if (!director) return nullptr;
    engine::GLProgramCache* cache = director->getGLProgramCache();
    engine::GLProgram* program = cache->getGLProgram("hue_program");
    if (!program) {
        program = engine::GLProgram::createWithByteArrays(engine::builtinPositionTextureColorVertexShader(),
                                                          colorRotationShaderBody());
        cache->addGLProgram(program, "hue_program");
    }
    return program;
}

void SpriteWithHue::PrepareProgram() {
    engine::Director* director = engine::Director::getInstance();
    // Program() is evaluated only once a renderer is known to exist, so without one nothing is
    // compiled here.
    if (director && director->getRenderer()) director->getRenderer()->prepareProgram(Program());
}

void SpriteWithHue::initShader() {
    engine::GLProgram* program = Program();
    if (!program) return;
    // Each sprite needs a state of its own because hue and opacity differ between sprites sharing
    // the program. updateColor has to come after it: both uniform updates skip a sprite that has
    // no state.
    setGLProgramState(engine::GLProgramState::create(program));
    updateColor();
}

const char* SpriteWithHue::shaderBody() { return colorRotationShaderBody(); }

// --- hue and alpha -----------------------------------------------------------------

void SpriteWithHue::setHue(float hue) {
    _hue = hue;
    // Only the matrix depends on the hue, so u_alpha is left alone. The angle is stored as given,
    // without wrapping it into one turn.
    updateColorMatrix();
}

// Uses the displayed opacity, mapped from 0..255 to 0..1: 255 gives exactly 1, and 128 about
// 0.502.
float SpriteWithHue::getAlpha() const { return static_cast<float>(getDisplayedOpacity() / 255.0); }

void SpriteWithHue::updateAlpha() {
    if (engine::GLProgramState* state = getGLProgramState()) {
        state->setUniformFloat("u_alpha", getAlpha());
        // Output alpha is the texel's times u_alpha, so exactly 1 over opaque texels at full opacity.
        state->setOpaqueOverOpaqueTexels(getDisplayedOpacity() == 255);
    }
}

void SpriteWithHue::updateColorMatrix() {
    // This overwrites all nine entries, so the scaling below starts from an unscaled matrix and
    // repeated updates do not darken the sprite.
    hueMatrix(_colorMatrix, _hue);
    premultiplyAlpha(_colorMatrix, getAlpha());
    // The base initialiser runs the colour hook before the program state exists.
    if (engine::GLProgramState* state = getGLProgramState())
        state->setUniformCallback("u_hue", [this](engine::GLProgram* program, engine::Uniform* uniform) {
            // The matrix is read when the callback runs, not when it is registered, so a draw
            // uploads the latest one. The lambda holds a plain this pointer, so the state must not
            // be drawn with after the sprite is gone.
            hueUniformCallback(program, uniform);
        });
}

void SpriteWithHue::hueUniformCallback(engine::GLProgram*, engine::Uniform* uniform) {
    // GL reads the nine floats column by column, so each row of _colorMatrix becomes a column of
    // u_hue. The shader's u_hue * rgb thus equals the row vector rgb times _colorMatrix, the
    // convention the helpers are built on; _colorMatrix[0][1] is what red adds to green.
    glUniformMatrix3fv(uniform->location, 1, GL_FALSE, &_colorMatrix[0][0]);
}

// Opacity enters both uniforms, so both are refreshed together. Were only u_alpha updated on a
// fade to half, the colour would stay at full strength and no longer match the premultiplied
// alpha.
void SpriteWithHue::updateColor() {
    Sprite::updateColor();
    updateColorMatrix();
    updateAlpha();
}
