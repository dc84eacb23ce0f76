// RenderTexture: a node owning an offscreen render target of w x h pixels
// (world rectangle (0, 0, w, h)). begin / beginWithClear redirect drawing to
// it, visitNode draws a node tree with that node's own transform (ignoring its
// parents), end returns to the previous target. saveToFile writes a PNG with
// alpha into the writable directory at once (atomically), so whatever runs
// later finds it. The node itself draws nothing. With the renderer "none" the
// target reads back as transparent pixels of its size, so captures work
// headless. Failures are logged and leave no file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Image;
class ImageSave;
class Renderer;
class RenderTargetBackend;

class RenderTexture : public Node {
public:
    // Autoreleased; null for a negative size.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws node and its visible children as if node had no parent.
    void visitNode(Node* node);
    void end();

    // Straight-alpha RGBA, top row first. False when nothing can be read.
    bool newImage(Image& out);
    // name: a file name inside the writable directory (an absolute path is
    // used as it is). alpha false writes the colours over black, opaque.
    bool saveToFile(const std::string& name, bool alpha = true);
    // The same, with the PNG encoded and written off the frame (ImageSave):
    // the pixels are read when the save's work starts (the next frame, once
    // the GPU has drawn them; the target is kept until then and must not be
    // drawn into meanwhile) and made straight off the frame. onRead, if
    // given, sees them as read, premultiplied (unpremultiplyAlpha gives those
    // saved). Null when the target has nothing to read.
    std::shared_ptr<ImageSave> saveToFileInBackground(const std::string& name, bool alpha = true,
                                                      std::function<void(const Image&)> onRead = {});

protected:
    RenderTexture() = default;

private:
    Renderer* renderer();
    void beginTarget(bool clear, float r, float g, float b, float a);
    static bool savePath(const std::string& name, std::string& path);

    int _width = 0, _height = 0;
    std::unique_ptr<RenderTargetBackend> _target;
    Renderer* _targetRenderer = nullptr;  // the renderer _target belongs to
    Renderer* _begun = nullptr;           // set between begin and end
};

}  // namespace engine
