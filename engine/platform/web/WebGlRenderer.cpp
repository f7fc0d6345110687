#include "engine/platform/web/WebGlRenderer.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::platform {

namespace {

// Maps output pixels, with y down from the top left, to clip space, with y up. On an 800 by 600
// output the point (200, 0) becomes (200 / 800 * 2 - 1, 1 - 0), which is (-0.5, 1): a quarter of
// the way across, at the top edge.
constexpr const char* VERTEX_SHADER = R"(
attribute vec2 aPosition;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uScreen;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* FRAGMENT_SHADER = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTexture, vUv) * vColor;
}
)";

// Enough for a busy frame in one draw call; bigger frames simply flush more often.
constexpr std::size_t MAX_BATCH_VERTICES = 6 * 1024;

// Returns 0 on failure, with the shader object already deleted, so the caller has to release just
// the shaders that are not 0.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        logLine("renderer: a shader does not compile (%s); nothing is drawn", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// NaN and both infinities become 0, so an infinite channel turns dark rather than full. std::clamp
// alone would let NaN through to GL.
float clamp01(float value) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// Both shaders are compiled before either result is checked, so a log shows the errors of both. On
// failure the constructor returns early with _program at 0, and ready() reports it.
WebGlRenderer::WebGlRenderer() {
    const GLuint vs = compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    if (vs != 0 && fs != 0) {
        GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok == GL_TRUE) {
            _program = program;
        } else {
            logLine("renderer: the shaders do not link; nothing is drawn");
            glDeleteProgram(program);
        }
    }
    // A linked program keeps its attached shaders alive, so they can be released here whether or
    // not the link worked.
    if (vs != 0) {
        glDeleteShader(vs);
    }
    if (fs != 0) {
        glDeleteShader(fs);
    }
    if (_program == 0) {
        return;
    }
    _screenUniform = glGetUniformLocation(_program, "uScreen");
    _positionAttribute = glGetAttribLocation(_program, "aPosition");
    _uvAttribute = glGetAttribLocation(_program, "aUv");
    _colorAttribute = glGetAttribLocation(_program, "aColor");
    glGenBuffers(1, &_buffer);
    _batch.reserve(MAX_BATCH_VERTICES);

    // One white pixel lets untextured quads use the same shader: white times the tint is the tint.
    // They batch like any other texture.
    Image white;
    white.width = 1;
    white.height = 1;
    white.rgba = {255, 255, 255, 255};
    _white = createGlTexture(white);
}

// Needs the GL context still current. The owner has to destroy the renderer before the window.
WebGlRenderer::~WebGlRenderer() {
    for (auto& [id, info] : _textures) {
        glDeleteTextures(1, &info.name);
    }
    if (_white != 0) {
        glDeleteTextures(1, &_white);
    }
    if (_buffer != 0) {
        glDeleteBuffers(1, &_buffer);
    }
    if (_program != 0) {
        glDeleteProgram(_program);
    }
}

void WebGlRenderer::setOutputSize(int width, int height) {
    // At least 1, because the vertex shader divides by these and readPixels sizes its buffer from
    // them.
    _width = std::max(1, width);
    _height = std::max(1, height);
}

GLuint WebGlRenderer::createGlTexture(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4) {
        logLine("renderer: texture of %dx%d with %zu bytes is not a picture; nothing drawn", image.width, image.height,
                image.rgba.size());
        return 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    // Pictures of any size (WebGL 1 allows that only without mipmaps and repeats).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // No glGetError here: in a browser it waits for the GPU process to finish
    // everything sent before (a whole frame's drawing, on a software GPU), and
    // the pictures come a few a frame. A browser out of graphics memory loses
    // the context instead, which the page tells the player.
    return name;
}

TextureId WebGlRenderer::createTexture(const Image& image) {
    const GLuint name = createGlTexture(image);
    if (name == 0) {
        return 0;
    }
    // Callers hold ids counted by the renderer, not GL names. GL may hand out a deleted name
    // again, while an erased id just stops being found in _textures.
    const TextureId id = _nextTexture++;
    _textures.emplace(id, TextureInfo{name, image.width, image.height});
    return id;
}

void WebGlRenderer::destroyTexture(TextureId texture) {
    auto found = _textures.find(texture);
    if (found == _textures.end()) {
        return;
    }
    // Queued vertices refer to this texture through _batchTexture, so they have to be drawn before
    // it goes. An unknown id, or one destroyed already, was ignored above.
    if (_batchTexture == found->second.name) {
        flush();
    }
    glDeleteTextures(1, &found->second.name);
    _textures.erase(found);
}

void WebGlRenderer::beginFrame(Color bars, Color background, int viewX, int viewY, int viewW, int viewH) {
    // Drops quads left from a frame that was never flushed.
    _batch.clear();
    glViewport(0, 0, _width, _height);
    // glClear obeys the scissor box but not the viewport. The test is still on from the previous
    // frame, and without this line the bars would not be repainted.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clamp01(bars.r), clamp01(bars.g), clamp01(bars.b), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom; the viewport only clips.
    glEnable(GL_SCISSOR_TEST);
    // With an output 600 high, viewY 10 and viewH 500, the box starts at row 600 - 10 - 500 = 90
    // from the bottom. Negative sizes become 0, since GL rejects them. The test stays on, so quads
    // are clipped to the view too.
    glScissor(viewX, _height - viewY - std::max(viewH, 0), std::max(viewW, 0), std::max(viewH, 0));
    glClearColor(clamp01(background.r), clamp01(background.g), clamp01(background.b), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (_program == 0) {
        return;
    }
    glUseProgram(_program);
    glUniform2f(_screenUniform, float(_width), float(_height));
    glEnable(GL_BLEND);
    // Alpha has its own factors so that a target cleared to 1 stays opaque: for a source alpha of
    // 0.5 the result is 0.5 + 1 * 0.5 = 1. Using the colour factors for alpha would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
}

// Computes the four corners on the CPU, so quads with different positions, angles and tints can
// share a draw call. Quads with an unknown texture or without a usable size are skipped.
void WebGlRenderer::drawQuad(const Quad& quad) {
    if (_program == 0) {
        return;
    }
    GLuint texture = _white;
    float texW = 1.0f;
    float texH = 1.0f;
    if (quad.texture != 0) {
        auto found = _textures.find(quad.texture);
        if (found == _textures.end()) {
            return;
        }
        texture = found->second.name;
        texW = float(found->second.width);
        texH = float(found->second.height);
    }
    if (texture == 0) {
        return;
    }
    // A negative size is a mirror image: draw it as a flip.
    const bool flipX = quad.flipX != (quad.width < 0);
    // The two flips cancel out: a negative height together with flipY draws the picture the right
    // way up.
    const bool flipY = quad.flipY != (quad.height < 0);
    float w = std::fabs(quad.width);
    float h = std::fabs(quad.height);
    // Written as !(w > 0) so that NaN is caught as well as zero.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        return;
    }
    float cx = quad.centerX;
    float cy = quad.centerY;
    const float angle = std::isfinite(quad.angle) ? quad.angle : 0.0f;
    if (std::fmod(std::fabs(angle), 360.0f) == 0.0f) {
        // Upright pictures snap their edges to whole pixels, so that tiles laid
        // side by side meet without a hairline of background between them.
        const float x0 = std::round(cx - w * 0.5f);
        const float y0 = std::round(cy - h * 0.5f);
        const float x1 = std::round(cx + w * 0.5f);
        const float y1 = std::round(cy + h * 0.5f);
        // Two tiles 10 wide, centred at 5.3 and 15.3, snap to 0..10 and 10..20 and share the edge
        // at 10. A quad whose edges round to the same pixel keeps its exact size, as snapping
        // would make it vanish.
        if (x1 > x0 && y1 > y0) {
            cx = (x0 + x1) * 0.5f;
            cy = (y0 + y1) * 0.5f;
            w = x1 - x0;
            h = y1 - y0;
        }
    }

    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
    // Without a source rectangle the whole picture is used. In a texture 64 wide, srcX 16 and srcW
    // 16 give u0 = 0.25 and u1 = 0.5.
    if (texture != _white && quad.srcW > 0 && quad.srcH > 0) {
        u0 = std::round(quad.srcX) / texW;
        v0 = std::round(quad.srcY) / texH;
        u1 = (std::round(quad.srcX) + std::round(quad.srcW)) / texW;
        v1 = (std::round(quad.srcY) + std::round(quad.srcH)) / texH;
    }
    if (flipX) {
        std::swap(u0, u1);
    }
    if (flipY) {
        std::swap(v0, v1);
    }

    // The limit is 6144 vertices, or 1024 quads; the next one starts a new batch. _batchTexture
    // may change only after the flush, which still draws with the old one.
    if (texture != _batchTexture || _batch.size() + 6 > MAX_BATCH_VERTICES) {
        flush();
        _batchTexture = texture;
    }
    // Clockwise on screen, which has y pointing down.
    const float radians = angle * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float r = clamp01(quad.tint.r);
    const float g = clamp01(quad.tint.g);
    const float b = clamp01(quad.tint.b);
    const float a = clamp01(quad.tint.a);
    const auto corner = [&](float dx, float dy, float u, float v) {
        return Vertex{cx + dx * c - dy * s, cy + dx * s + dy * c, u, v, r, g, b, a};
    };
    const Vertex topLeft = corner(-w * 0.5f, -h * 0.5f, u0, v0);
    const Vertex topRight = corner(w * 0.5f, -h * 0.5f, u1, v0);
    const Vertex bottomRight = corner(w * 0.5f, h * 0.5f, u1, v1);
    const Vertex bottomLeft = corner(-w * 0.5f, h * 0.5f, u0, v1);
    // Two triangles that share the diagonal from top left to bottom right. Face culling is not
    // enabled here, so their winding does not matter.
    _batch.insert(_batch.end(), {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft});
}

// Draws the batch and empties it; an empty batch costs no GL call. Texture and buffer are bound
// here each time, because createGlTexture leaves its own texture bound.
void WebGlRenderer::flush() {
    if (_batch.empty() || _program == 0) {
        _batch.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, _batchTexture);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_batch.size() * sizeof(Vertex)), _batch.data(), GL_STREAM_DRAW);
    const auto attribute = [](GLint location, int size, std::size_t offset) {
        // GL reports -1 for an attribute it does not find, and as an unsigned number that would be
        // an invalid index.
        if (location < 0) {
            return;
        }
        glEnableVertexAttribArray(GLuint(location));
        glVertexAttribPointer(GLuint(location), size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    // Offsets are bytes into the buffer bound above, so the binding must come first. A vertex is
    // eight floats: position at 0, uv at 8, colour at 16.
    attribute(_positionAttribute, 2, offsetof(Vertex, x));
    attribute(_uvAttribute, 2, offsetof(Vertex, u));
    attribute(_colorAttribute, 4, offsetof(Vertex, r));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(_batch.size()));
    _batch.clear();
}

void WebGlRenderer::endFrame() {
    // The browser shows the frame when this frame's callback returns.
    flush();
}

bool WebGlRenderer::readPixels(Image& out) {
    // Brings in quads that are still waiting in the batch.
    flush();
    out.width = _width;
    out.height = _height;
    out.rgba.assign(std::size_t(_width) * std::size_t(_height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL hands rows bottom first; images are top first.
    const std::size_t row = std::size_t(_width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Stops at the middle: with 5 rows, 0 and 4 then 1 and 3 trade places, and row 2 stays.
    for (int y = 0; y < _height / 2; ++y) {
        std::uint8_t* top = out.rgba.data() + std::size_t(y) * row;
        std::uint8_t* bottom = out.rgba.data() + std::size_t(_height - 1 - y) * row;
        std::copy(top, top + row, swap.data());
        std::copy(bottom, bottom + row, top);
        std::copy(swap.data(), swap.data() + row, bottom);
    }
    return true;
}

}  // namespace engine::platform
