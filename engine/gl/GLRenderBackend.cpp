/*
 * Turns batches of textured quads into GL draw calls, aimed at the frame or at textures used as
 * off-screen targets. create loads the entry points and builds one shader program, shared vertex
 * and index buffers and a white texture, which later draws reuse. A frame runs beginFrame,
 * drawQueue, endFrame; beginRenderTarget and endRenderTarget may nest inside it, the first saving
 * what the second restores. Impl mirrors the GL state it sets (framebuffer, viewport, scissor,
 * texture, blend), so code that changes one of these directly must also update or reset the
 * mirror.
 */
#include "engine/gl/GLRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "engine/gl/internal/GLFunctions.h"

namespace pm {

namespace {

// Indices are 16-bit: one draw call covers at most this many quads.
constexpr size_t kMaxQuadsPerDraw = 65536 / 4 - 1;

// The vertex z is dropped here and prepareState turns depth testing off, so draw order alone
// decides what lies on top.
const char* kVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * vec4(a_position.xy, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// The texel is multiplied by the vertex colour, so the white texture bound for texture id 0 yields
// the plain vertex colour.
const char* kFragmentShader = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// The same sources serve GLSL ES 1.00 and desktop GLSL 1.20, which has no precision qualifiers.
const char* kEsPrefix = "#version 100\nprecision mediump float;\n";
const char* kDesktopPrefix = "#version 120\n#define lowp\n#define mediump\n#define highp\n";

}  // namespace

// GL names start at 0, meaning not made yet; the destructor relies on this when create gives up
// half way.
struct GLRenderBackend::Impl {
    gl::Functions gl;
    bool es = false;
    GLuint program = 0;
    GLint uMvp = -1;
    GLint uTexture = -1;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLuint white = 0;

    // The size, format and filter repeat what GL was last told about the texture, so bounds checks
    // and filter changes need no query to the driver.
    struct Texture {
        GLuint name = 0;
        int width = 0, height = 0;
        PixelFormat format = PixelFormat::RGBA8888;
        bool linear = true;
        GLuint fbo = 0;  // render targets only
        size_t bytes = 0;
    };
    // Keyed by the ids given to callers, which are separate from GL names.
    std::unordered_map<uint32_t, Texture> textures;
    // Sum of the bytes field over the map. Whatever adds, resizes or erases a texture must adjust
    // it; the white texture is not counted.
    size_t textureBytes = 0;
    // Starts at 1 because 0 is taken: it reports failure from createTexture, selects the white
    // texture in drawBatch and means the frame in readPixels.
    uint32_t nextId = 1;

    // What beginRenderTarget interrupts and endRenderTarget puts back: the framebuffer, its
    // viewport size and the caller's scissor.
    struct Target {
        GLuint fbo;
        int width, height;
        bool scissor;
        Rect box;
    };
    std::vector<Target> targets;  // outer targets while a render target is bound
    // Code that binds another framebuffer for a moment, such as readPixels, returns to this one
    // afterwards.
    GLuint currentFbo = 0;
    int viewportW = 0, viewportH = 0;
    bool scissorOn = false;
    Rect scissorBox;
    // The frame's bars: draws into the frame keep inside clipBox, scissor boxes included.
    bool clipOn = false;
    Rect clipBox;

    Mat4 projection;
    // Kept between batches so that its memory is reused; clearing a vector leaves its capacity
    // alone.
    std::vector<V3F_C4B_T2F_Quad> staging;
    // The all-ones value stands for unknown and forces the next draw to bind. 0 would not do,
    // since it is a valid binding in GL.
    GLuint boundTexture = ~0u;
    BlendFunc blend{~0u, ~0u};

    // Returns 0 on failure, with the driver's log, cut to 1023 characters, in error if the caller
    // gave one.
    GLuint compile(GLenum type, const char* body, std::string* error) {
        GLuint shader = gl.CreateShader(type);
        // A #version line must come before any other code, so the prefix is passed as the first of
        // two strings that GL joins. It depends on es, which create has to set before build.
        const char* sources[2] = {es ? kEsPrefix : kDesktopPrefix, body};
        gl.ShaderSource(shader, 2, sources, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            if (error) *error = std::string("shader does not compile: ") + log;
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    }

    // Makes the objects that all draws share. On failure it returns at once and leaves what it has
    // made in the fields, for the destructor to delete.
    bool build(std::string* error) {
        GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
        if (!vs) return false;
        GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
        if (!fs) {
            gl.DeleteShader(vs);
            return false;
        }
        program = gl.CreateProgram();
        gl.AttachShader(program, vs);
        gl.AttachShader(program, fs);
        // Locations take effect at link time, so they are bound before LinkProgram. Their numbers
        // must match the attribute indices in prepareState and drawBatch.
        gl.BindAttribLocation(program, 0, "a_position");
        gl.BindAttribLocation(program, 1, "a_color");
        gl.BindAttribLocation(program, 2, "a_texCoord");
        gl.LinkProgram(program);
        // GL only marks an attached shader for deletion, so the program stays usable and the
        // shaders go away with it.
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        GLint ok = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
            if (error) *error = std::string("shaders do not link: ") + log;
            return false;
        }
        uMvp = gl.GetUniformLocation(program, "u_mvp");
        uTexture = gl.GetUniformLocation(program, "u_texture");

        gl.GenBuffers(1, &vbo);
        gl.GenBuffers(1, &ibo);
        // One fixed index list serves every draw. It holds 16383 quads, whose highest index is
        // 16382 * 4 + 3 = 65531, within the 16-bit range.
        std::vector<GLushort> indices(kMaxQuadsPerDraw * 6);
        for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
            // Corners come as tl, bl, tr, br.
            auto base = static_cast<GLushort>(q * 4);
            GLushort* i = &indices[q * 6];
            // Two triangles share the bl-tr diagonal. For the second quad base is 4, giving 4, 5,
            // 6 and 6, 5, 7. The windings agree, though culling is off anyway.
            i[0] = base;
            i[1] = base + 1;
            i[2] = base + 2;
            i[3] = base + 2;
            i[4] = base + 1;
            i[5] = base + 3;
        }
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                      indices.data(), GL_STATIC_DRAW);

        const uint8_t pixel[4] = {255, 255, 255, 255};
        gl.GenTextures(1, &white);
        gl.BindTexture(GL_TEXTURE_2D, white);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        setParameters(true);
        return true;
    }

    // Acts on the texture bound at the moment, so callers bind first. The filters avoid mipmaps,
    // as none are uploaded and GL would treat the texture as incomplete. Clamping is also what
    // OpenGL ES 2.0 demands of textures whose sides are not powers of two.
    void setParameters(bool linear) {
        GLint filter = linear ? GL_LINEAR : GL_NEAREST;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Both formats use GL_RGBA and differ only in the component type; whatever is not RGBA4444 is
    // sent as four bytes a pixel.
    static GLenum typeOf(PixelFormat format) {
        return format == PixelFormat::RGBA4444 ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_BYTE;
    }

    void upload(int width, int height, PixelFormat format, const void* pixels) {
        // Rows are packed without padding. A 3-pixel row of RGBA4444 takes 6 bytes, but with GL's
        // default alignment of 4 the driver would step 8 and skew the image.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, typeOf(format), pixels);
    }

    // Everything a draw relies on; set at the start of each frame and render target.
    void prepareState() {
        gl.UseProgram(program);
        gl.Uniform1i(uTexture, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        // VertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER when it is called, so
        // vbo has to be bound before the pointers are set.
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        gl.EnableVertexAttribArray(0);
        gl.EnableVertexAttribArray(1);
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, x)));
        // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
        gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Enable(GL_BLEND);
        // Forget the mirrored texture and blend, so the next draw sets both again whatever was
        // bound meanwhile.
        boundTexture = ~0u;
        blend = BlendFunc{~0u, ~0u};
    }

    // Framebuffer and viewport change together, because GL keeps one viewport for all framebuffers
    // and targets differ in size.
    void bind(GLuint fbo, int width, int height) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.Viewport(0, 0, width, height);
        currentFbo = fbo;
        viewportW = width;
        viewportH = height;
    }

    // glClear obeys the scissor test, so it is switched off to reach the whole surface, bars
    // included, and then restored from the mirrored state.
    void clear(const Color4F& color) {
        gl.Disable(GL_SCISSOR_TEST);
        gl.ClearColor(color.r, color.g, color.b, color.a);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        applyScissor();
    }

    // The caller's scissor box, cut to the frame clip while drawing into the frame.
    void applyScissor() {
        // A non-empty stack means drawing goes to an off-screen target, where the frame's clip
        // does not apply.
        const bool clip = clipOn && targets.empty();
        if (!scissorOn && !clip) {
            gl.Disable(GL_SCISSOR_TEST);
            return;
        }
        Rect box = scissorOn ? scissorBox : clipBox;
        if (scissorOn && clip) {
            // Intersect the two boxes. A scissor spanning x 0 to 100 with a clip spanning 20 to 80
            // gives x0 = 20 and width 60. Boxes that do not meet give a negative difference, which
            // is raised to 0 so that nothing is drawn.
            const float x0 = std::max(box.getMinX(), clipBox.getMinX());
            const float y0 = std::max(box.getMinY(), clipBox.getMinY());
            const float x1 = std::min(box.getMaxX(), clipBox.getMaxX());
            const float y1 = std::min(box.getMaxY(), clipBox.getMaxY());
            box = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
        gl.Enable(GL_SCISSOR_TEST);
        // Position and size are rounded separately. The size is kept at 0 or more because
        // glScissor rejects a negative one and would leave the old box in force.
        gl.Scissor(static_cast<GLint>(std::lround(box.origin.x)),
                   static_cast<GLint>(std::lround(box.origin.y)),
                   static_cast<GLsizei>(std::max(0L, std::lround(box.size.width))),
                   static_cast<GLsizei>(std::max(0L, std::lround(box.size.height))));
    }

    void setBlend(const BlendFunc& b) {
        if (b == blend) return;
        blend = b;
        // Alpha composes "over" so the framebuffer stays opaque and render targets keep true coverage;
        // a blend that replaces (dst ZERO) replaces alpha too.
        GLenum srcAlpha = GL_ONE;
        // Drawing alpha 0.5 over alpha 0.5 stores 0.5 + 0.5 * 0.5 = 0.75. Using SRC_ALPHA for the
        // alpha source as well would store only 0.5.
        GLenum dstAlpha = b.dst == blend::ZERO ? GL_ZERO : GL_ONE_MINUS_SRC_ALPHA;
        gl.BlendFuncSeparate(b.src, b.dst, srcAlpha, dstAlpha);
    }
};

// Order matters: no GL call can be made before load succeeds, es is needed to pick the shader
// prefix, and prepareState needs the program and buffers. On an early return the unique_ptr runs
// the destructor, which frees what exists.
std::unique_ptr<GLRenderBackend> GLRenderBackend::create(Size frameSize, std::string* error) {
    std::unique_ptr<GLRenderBackend> backend(new GLRenderBackend());
    Impl& impl = *backend->_impl;
    std::string missing;
    if (!impl.gl.load(&missing)) {
        if (error) *error = "GL entry point missing: " + missing;
        return nullptr;
    }
    const GLubyte* version = impl.gl.GetString(GL_VERSION);
    impl.es = version && std::strstr(reinterpret_cast<const char*>(version), "OpenGL ES") != nullptr;
    if (!impl.build(error)) return nullptr;
    backend->_frameSize = frameSize;
    impl.prepareState();
    return backend;
}

GLRenderBackend::GLRenderBackend() : _impl(std::make_unique<Impl>()) {}

GLRenderBackend::~GLRenderBackend() {
    auto& gl = _impl->gl;
    // A null pointer here means that loading failed, and in that case no GL object was created.
    if (!gl.DeleteTextures) return;
    for (auto& entry : _impl->textures) {
        if (entry.second.fbo) gl.DeleteFramebuffers(1, &entry.second.fbo);
        gl.DeleteTextures(1, &entry.second.name);
    }
    if (_impl->white) gl.DeleteTextures(1, &_impl->white);
    if (_impl->vbo) gl.DeleteBuffers(1, &_impl->vbo);
    if (_impl->ibo) gl.DeleteBuffers(1, &_impl->ibo);
    if (_impl->program) gl.DeleteProgram(_impl->program);
}

bool GLRenderBackend::isES() const {
    return _impl->es;
}

void GLRenderBackend::warmUp() {
    Impl& impl = *_impl;
    auto& gl = impl.gl;
    // The first draw starts the software driver's compiler, most of its cost; the other variants
    // (layout, filter, blend) are a fraction of a millisecond each at their first draw. The atlases
    // are in 16 bits, blended by their alpha, linear or crisp.
    const uint8_t pixels[4 * 3 * 2] = {};
    V3F_C4B_T2F_Quad quad;
    // The vertices have alpha 0, so under this blend the draws run the full pipeline yet leave the
    // frame's colour as it was.
    quad.tl = V3F_C4B_T2F{0, 1, 0, Color4B(255, 255, 255, 0), Tex2F{0, 0}};
    quad.bl = V3F_C4B_T2F{0, 0, 0, Color4B(255, 255, 255, 0), Tex2F{0, 1}};
    quad.tr = V3F_C4B_T2F{1, 1, 0, Color4B(255, 255, 255, 0), Tex2F{1, 0}};
    quad.br = V3F_C4B_T2F{1, 0, 0, Color4B(255, 255, 255, 0), Tex2F{1, 1}};
    beginFrame(Color4F(0, 0, 0, 1));
    const Mat4 identity;
    // With the identity matrix the corners are already clip coordinates, so the quad lies inside
    // the view and is really rasterised.
    gl.UniformMatrix4fv(impl.uMvp, 1, GL_FALSE, identity.m);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof quad, &quad, GL_STREAM_DRAW);
    GLuint name = 0;
    gl.GenTextures(1, &name);
    // Bound without updating boundTexture; the beginFrame at the end resets that field.
    gl.BindTexture(GL_TEXTURE_2D, name);
    impl.upload(4, 3, PixelFormat::RGBA4444, pixels);
    impl.setBlend(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    for (bool linear : {true, false}) {
        impl.setParameters(linear);
        gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    gl.DeleteTextures(1, &name);
    // Waits until the driver has carried out the draws, so their cost falls here and not in a
    // later frame.
    gl.Finish();
    // The next frame starts from a clean state and a cleared frame.
    beginFrame(Color4F(0, 0, 0, 1));
    _stats = FrameStats{};
}

// Returns 0 for an empty size. Null pixels reserve storage with undefined contents, which is how
// createRenderTarget uses it.
uint32_t GLRenderBackend::createTexture(int width, int height, PixelFormat format, const void* pixels,
                                        bool linearFilter) {
    if (width <= 0 || height <= 0) return 0;
    Impl::Texture t;
    t.width = width;
    t.height = height;
    t.format = format;
    t.linear = linearFilter;
    t.bytes = textureByteSize(width, height, format);
    _impl->textureBytes += t.bytes;
    _impl->gl.GenTextures(1, &t.name);
    _impl->gl.BindTexture(GL_TEXTURE_2D, t.name);
    _impl->boundTexture = t.name;
    _impl->setParameters(linearFilter);
    _impl->upload(width, height, format, pixels);
    uint32_t id = _impl->nextId++;
    _impl->textures[id] = t;
    return id;
}

// Replaces the storage and may change size and format, while the id, the GL name and the filter
// stay the same. An unknown id or an empty size leaves the texture untouched.
void GLRenderBackend::updateTexture(uint32_t id, int width, int height, PixelFormat format,
                                    const void* pixels) {
    auto it = _impl->textures.find(id);
    if (it == _impl->textures.end() || width <= 0 || height <= 0) return;
    _impl->gl.BindTexture(GL_TEXTURE_2D, it->second.name);
    _impl->boundTexture = it->second.name;
    _impl->upload(width, height, format, pixels);
    it->second.width = width;
    it->second.height = height;
    it->second.format = format;
    // Take the old size off before bytes is overwritten, or the total would drift with each
    // update.
    _impl->textureBytes -= it->second.bytes;
    it->second.bytes = textureByteSize(width, height, format);
    _impl->textureBytes += it->second.bytes;
}

void GLRenderBackend::uploadTextureRows(uint32_t id, int firstRow, int rows, const void* pixels) {
    auto it = _impl->textures.find(id);
    // The range must lie inside the texture: with height 256, first row 192 and 64 rows pass, 65
    // do not. The pixels must be full-width rows in the texture's stored format.
    if (it == _impl->textures.end() || rows <= 0 || firstRow < 0 || firstRow + rows > it->second.height)
        return;
    auto& gl = _impl->gl;
    gl.BindTexture(GL_TEXTURE_2D, it->second.name);
    _impl->boundTexture = it->second.name;
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, it->second.width, rows, GL_RGBA,
                     Impl::typeOf(it->second.format), pixels);
}

void GLRenderBackend::setTextureFilter(uint32_t id, bool linearFilter) {
    auto it = _impl->textures.find(id);
    // The filter is stored with the texture object in GL, so it needs setting only when it
    // changes.
    if (it == _impl->textures.end() || it->second.linear == linearFilter) return;
    _impl->gl.BindTexture(GL_TEXTURE_2D, it->second.name);
    _impl->boundTexture = it->second.name;
    _impl->setParameters(linearFilter);
    it->second.linear = linearFilter;
}

void GLRenderBackend::destroyTexture(uint32_t id) {
    auto it = _impl->textures.find(id);
    if (it == _impl->textures.end()) return;
    if (it->second.fbo) _impl->gl.DeleteFramebuffers(1, &it->second.fbo);
    _impl->gl.DeleteTextures(1, &it->second.name);
    // GL may hand the freed name to a new texture, and a stale match in boundTexture would then
    // skip a bind that is needed.
    if (_impl->boundTexture == it->second.name) _impl->boundTexture = ~0u;
    _impl->textureBytes -= it->second.bytes;
    _impl->textures.erase(it);
}

void GLRenderBackend::beginFrame(const Color4F& clear) {
    _stats = FrameStats{};
    // Drops any target still open. This precedes the clear because applyScissor takes an empty
    // stack to mean the frame.
    _impl->targets.clear();
    _impl->prepareState();
    _impl->bind(0, static_cast<int>(_frameSize.width), static_cast<int>(_frameSize.height));
    // The caller's scissor ends with the frame, whereas the clip from setFrameClip carries over to
    // later frames.
    _impl->scissorOn = false;
    _impl->clear(clear);
}

void GLRenderBackend::endFrame() {
    // No wait for the GPU here: the swap paces a window, and a read-back waits on its own. The
    // flush hands the frame to the driver: an off-screen host never swaps, and without it a
    // software driver keeps every frame's commands queued (half a megabyte a frame).
    _impl->gl.Flush();
    // Copied so that renderStats keeps reporting a complete frame while the next one counts in
    // _stats.
    _last = _stats;
}

RenderStats GLRenderBackend::renderStats() const {
    // The draw counts belong to the last finished frame, but the texture bytes are the current
    // total.
    return {_last.drawCalls, _last.quads, _impl->textureBytes};
}

void GLRenderBackend::drawQueue(const RenderQueue& queue) {
    // The outer projection is kept on the call stack, so a queue drawn while another is running
    // gives the outer one its matrix back.
    Mat4 outer = _impl->projection;
    _impl->projection = queue.projection;
    // Uniform calls act on the program in use, so it is selected first.
    _impl->gl.UseProgram(_impl->program);
    _impl->gl.UniformMatrix4fv(_impl->uMvp, 1, GL_FALSE, queue.projection.m);
    executeQueue(queue, *this);
    _impl->projection = outer;
    _impl->gl.UniformMatrix4fv(_impl->uMvp, 1, GL_FALSE, outer.m);
}

uint32_t GLRenderBackend::createRenderTarget(int width, int height) {
    uint32_t id = createTexture(width, height, PixelFormat::RGBA8888, nullptr, true);
    if (!id) return 0;
    Impl::Texture& t = _impl->textures[id];
    auto& gl = _impl->gl;
    gl.GenFramebuffers(1, &t.fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
    GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    // Attaching the texture needed its framebuffer bound; go back to the current one so that
    // drawing in progress is not redirected.
    gl.BindFramebuffer(GL_FRAMEBUFFER, _impl->currentFbo);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Also removes the framebuffer and the byte count, so a failed target leaves nothing
        // behind.
        destroyTexture(id);
        return 0;
    }
    return id;
}

void GLRenderBackend::beginRenderTarget(uint32_t target, bool clearFirst, const Color4F& clear) {
    auto it = _impl->textures.find(target);
    if (it == _impl->textures.end() || !it->second.fbo) return;
    // Saved before anything changes. The push also turns the frame clip off, since applyScissor
    // checks whether the stack is empty, so it must come before the clear.
    _impl->targets.push_back(Impl::Target{_impl->currentFbo, _impl->viewportW, _impl->viewportH,
                                          _impl->scissorOn, _impl->scissorBox});
    if (_impl->viewportW == 0) {  // no frame begun yet: return to the frame's size
        _impl->targets.back().width = static_cast<int>(_frameSize.width);
        _impl->targets.back().height = static_cast<int>(_frameSize.height);
    }
    _impl->prepareState();
    _impl->bind(it->second.fbo, it->second.width, it->second.height);
    // The frame's clipping box means nothing inside an off-screen target.
    _impl->scissorOn = false;
    _impl->gl.Disable(GL_SCISSOR_TEST);
    if (clearFirst) _impl->clear(clear);
}

void GLRenderBackend::endRenderTarget() {
    if (_impl->targets.empty()) return;
    Impl::Target outer = _impl->targets.back();
    // Popped before applyScissor runs, so the frame clip returns once the outermost target ends.
    _impl->targets.pop_back();
    _impl->bind(outer.fbo, outer.width, outer.height);
    _impl->scissorOn = outer.scissor;
    _impl->scissorBox = outer.box;
    _impl->applyScissor();
}

std::vector<uint8_t> GLRenderBackend::readPixels(uint32_t target, int& width, int& height) {
    GLuint fbo = 0;
    width = static_cast<int>(_frameSize.width);
    height = static_cast<int>(_frameSize.height);
    if (target != 0) {
        auto it = _impl->textures.find(target);
        // An ordinary texture has no framebuffer to read from, so it gives the same empty result
        // and zero size as an unknown id.
        if (it == _impl->textures.end() || !it->second.fbo) {
            width = height = 0;
            return {};
        }
        fbo = it->second.fbo;
        width = it->second.width;
        height = it->second.height;
    }
    if (width <= 0 || height <= 0) return {};
    auto& gl = _impl->gl;
    gl.Finish();
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, _impl->currentFbo);
    // GL hands rows bottom-up.
    std::vector<uint8_t> swap(row);
    // Swap rows from both ends towards the middle. With height 5, rows 0 and 4 change places, then
    // 1 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

// Copies the quads of a batch's commands, in order, into one vertex upload and draws them with as
// few calls as the 16-bit indices allow.
void GLRenderBackend::drawBatch(const QuadBatch& batch) {
    Impl& impl = *_impl;
    auto& gl = impl.gl;
    impl.staging.clear();
    impl.staging.reserve(batch.quadCount);
    for (size_t i = 0; i < batch.commandCount; ++i) {
        const QuadCommand* command = batch.first[i].quad();
        if (!command) continue;
        const V3F_C4B_T2F_Quad* quads = command->getQuads();
        impl.staging.insert(impl.staging.end(), quads, quads + command->getQuadCount());
    }
    if (impl.staging.empty()) return;

    GLuint name = impl.white;
    if (batch.textureId != 0) {
        auto it = impl.textures.find(batch.textureId);
        if (it == impl.textures.end()) return;  // a texture already destroyed draws nothing
        name = it->second.name;
        if (it->second.linear != batch.linearFilter) {
            // Parameters apply to the bound texture, so it is bound even if boundTexture already
            // names it.
            gl.BindTexture(GL_TEXTURE_2D, name);
            impl.setParameters(batch.linearFilter);
            it->second.linear = batch.linearFilter;
        }
    }
    if (impl.boundTexture != name) {
        gl.BindTexture(GL_TEXTURE_2D, name);
        impl.boundTexture = name;
    }
    impl.setBlend(batch.blend);

    gl.BindBuffer(GL_ARRAY_BUFFER, impl.vbo);
    // Replaces the buffer's whole contents. Earlier draws keep the data they were issued with, and
    // the attribute pointers stay valid because they refer to the buffer object.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(impl.staging.size() * sizeof(V3F_C4B_T2F_Quad)),
                  impl.staging.data(), GL_STREAM_DRAW);
    // For 20000 quads the first call draws 16383 and the second 3617. Both use the index list from
    // its start, which is why the vertex pointers move instead.
    for (size_t start = 0; start < impl.staging.size(); start += kMaxQuadsPerDraw) {
        size_t count = std::min(kMaxQuadsPerDraw, impl.staging.size() - start);
        if (start > 0) {
            // Re-point the attributes at the next run of vertices.
            const GLsizei stride = sizeof(V3F_C4B_T2F);
            size_t base = start * sizeof(V3F_C4B_T2F_Quad);
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
            gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                   reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, colors)));
            gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, texCoords)));
        }
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++_stats.drawCalls;
        _stats.quads += count;
    }
    // A split leaves the pointers at the last run; the next batch's first draw expects them at
    // offset 0.
    if (impl.staging.size() > kMaxQuadsPerDraw) impl.prepareState();
}

void GLRenderBackend::setScissor(bool enabled, const Rect& framePixels) {
    _impl->scissorOn = enabled;
    // When disabling, the old box is left as it is, since applyScissor ignores it while scissorOn
    // is false.
    if (enabled) _impl->scissorBox = framePixels;
    _impl->applyScissor();
}

void GLRenderBackend::setFrameClip(bool enabled, const Rect& framePixels) {
    _impl->clipOn = enabled;
    _impl->clipBox = framePixels;
    // Inside a render target this changes nothing yet; the stored clip takes effect when
    // endRenderTarget returns to the frame.
    _impl->applyScissor();
}

}  // namespace pm
