// SpriteWithHue: a sprite whose colours are rotated about the grey axis of
// RGB space by an angle in radians (the hue). It draws through a program of
// its own, shared by every hue sprite through the director's program cache
// under "hue_program", with a program state per sprite: the fragment shader
// multiplies each texel's RGB by a 3 x 3 matrix ("u_hue", uploaded by a
// callback at each draw) and its alpha by the opacity ("u_alpha"). The matrix
// already carries the opacity, so the output stays premultiplied; the tint
// colour has no effect. The matrix is recomputed only when the hue or the
// displayed opacity or colour changes.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"

namespace engine {
class GLProgram;
struct Uniform;
}  // namespace engine

// 3 x 3 float matrices, row-major: mat[row][column].
const char* colorRotationShaderBody();
void xRotateMat(float mat[3][3], float rs, float rc);
void yRotateMat(float mat[3][3], float rs, float rc);
void zRotateMat(float mat[3][3], float rs, float rc);
// c = b x a; c may be the same matrix as a or b.
void matrixMult(const float a[3][3], const float b[3][3], float c[3][3]);
void hueMatrix(float mat[3][3], float angle);
void premultiplyAlpha(float mat[3][3], float alpha);

class SpriteWithHue : public engine::Sprite {
public:
    // Autoreleased on success; null when the initialiser fails.
    static SpriteWithHue* create(const std::string& filename);
    static SpriteWithHue* create(const std::string& filename, const engine::Rect& rect);
    static SpriteWithHue* createWithTexture(engine::Texture2D* texture);
    static SpriteWithHue* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect,
                                            bool rotated = false);
    static SpriteWithHue* createWithSpriteFrame(engine::SpriteFrame* spriteFrame);
    static SpriteWithHue* createWithSpriteFrameName(const std::string& spriteFrameName);

    ~SpriteWithHue() override;

    // The program every hue sprite shares, made on first use.
    static engine::GLProgram* Program();
    // Has the renderer make the program ready before the first frame, so
    // the first hue sprite a screen shows costs its frame nothing.
    static void PrepareProgram();

    void updateColor() override;
    bool initWithTexture(engine::Texture2D* texture) override;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) override;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    bool initWithSpriteFrame(engine::SpriteFrame* spriteFrame) override;

    void setupDefaultSettings();
    void initShader();
    const char* shaderBody();
    void setHue(float hue);
    float getHue() const { return _hue; }
    float getAlpha() const;
    void updateAlpha();
    void updateColorMatrix();
    void hueUniformCallback(engine::GLProgram* program, engine::Uniform* uniform);

    // The matrix "u_hue" carries: the hue matrix times the alpha.
    const float (&getColorMatrix() const)[3][3] { return _colorMatrix; }

protected:
    SpriteWithHue() = default;

    float _hue = 0;
    float _colorMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
