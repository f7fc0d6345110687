#pragma once
// Only the browser backend includes this header: it names GL types.

#include "engine/platform/Platform.h"

#include <GLES2/gl2.h>

#include <unordered_map>
#include <vector>

namespace engine::platform {

// Draws quads with WebGL (OpenGL ES 2) into the current context: one shader,
// straight-alpha blending, the tint multiplied in. Quads are batched while they
// share a texture and drawn in the order given, so the picture is the same as
// the desktop's SDL_Renderer draws. Texture 0 is a solid rectangle in the tint.
class WebGlRenderer final : public Renderer {
public:
    WebGlRenderer();
    ~WebGlRenderer() override;
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    // False when the shader would not build (logged); nothing is drawn then.
    bool ready() const { return _program != 0; }
    // The drawing buffer's size, set by the window when the canvas changes.
    void setOutputSize(int width, int height);

    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId texture) override;
    int outputWidth() const override { return _width; }
    int outputHeight() const override { return _height; }
    void beginFrame(Color bars, Color background, int viewX, int viewY, int viewW, int viewH) override;
    void drawQuad(const Quad& quad) override;
    void endFrame() override;
    bool readPixels(Image& out) override;

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    struct TextureInfo {
        GLuint name = 0;
        int width = 0;
        int height = 0;
    };
    GLuint createGlTexture(const Image& image);
    void flush();

    GLuint _program = 0;
    GLuint _buffer = 0;
    GLint _screenUniform = -1;
    GLint _positionAttribute = -1;
    GLint _uvAttribute = -1;
    GLint _colorAttribute = -1;
    int _width = 1;
    int _height = 1;
    std::unordered_map<TextureId, TextureInfo> _textures;
    TextureId _nextTexture = 1;
    GLuint _white = 0;
    // The batch being gathered: triangles that all use _batchTexture.
    std::vector<Vertex> _batch;
    GLuint _batchTexture = 0;
};

}  // namespace engine::platform
