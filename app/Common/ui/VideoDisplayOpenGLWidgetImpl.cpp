/*
 * Hands I420 frames from a delivering thread to OpenGL in two stages. DisplayOneFrame copies the
 * planes into m_y, m_u and m_v under m_frameLock and touches no GL state, so it also works before
 * the context exists. paintGL swaps these buffers with its own set, uploads them as three
 * one-channel textures and lets the fragment shader compute RGB. initializeGL builds the GL
 * objects that painting needs; CleanUp releases them and may run more than once.
 */
#include "Common/ui/VideoDisplayOpenGLWidgetImpl.h"

#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLShader>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

#include <libyuv/convert.h>

namespace Lyn {

namespace {

// A full-viewport quad: four positions, then four texture coordinates. Texture row 0 (the top row
// of the picture) lands at the top of the widget.
constexpr float kQuad[16] = {
    -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f,  // positions
    0.0f,  1.0f,  0.0f,  0.0f, 1.0f, 0.0f, 1.0f, 1.0f,   // texture coordinates
};
// The texture coordinates start after four positions of two floats each, 32 bytes into the buffer.
constexpr int kTexCoordOffsetBytes = 8 * sizeof(float);
// Positions and texture coordinates lie in separate blocks, so consecutive vertices are two floats
// apart in both.
constexpr int kVertexStrideBytes = 2 * sizeof(float);
constexpr int kVertexCount = 4;

// vertexIn is a vec4 fed with two floats per vertex; OpenGL fills in z = 0 and w = 1.
const char* const kVertexSource =
    "attribute vec4 vertexIn;\n"
    "attribute vec2 textureIn;\n"
    "varying vec2 texCoord;\n"
    "void main(void) {\n"
    "    gl_Position = vertexIn;\n"
    "    texCoord = textureIn;\n"
    "}\n";

// BT.601 video range, the same conversion libyuv's I420ToARGB makes on the processor, so both kinds
// of display show a camera frame alike: luma 16..235 and chroma 16..240 are stretched to full range.
const char* const kFragmentSource =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 texCoord;\n"
    "uniform sampler2D tex0;\n"
    "uniform sampler2D tex1;\n"
    "uniform sampler2D tex2;\n"
    "const float chromaScale = 1.0;\n"
    "void main(void) {\n"
    "    vec3 yuv;\n"
    "    yuv.x = texture2D(tex0, texCoord).r;\n"
    "    yuv.y = texture2D(tex1, texCoord * chromaScale).r;\n"
    "    yuv.z = texture2D(tex2, texCoord * chromaScale).r;\n"
    "    yuv += vec3(-0.0627451, -0.501960814, -0.501960814);\n"
    "    float y = 1.164383 * yuv.x;\n"
    "    vec3 rgb = vec3(y + 1.596027 * yuv.z,\n"
    "                    y - 0.391762 * yuv.y - 0.812968 * yuv.z,\n"
    "                    y + 2.017232 * yuv.y);\n"
    "    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);\n"
    "}\n";

constexpr int kPlaneY = 0;
constexpr int kPlaneU = 1;
constexpr int kPlaneV = 2;

}  // namespace

VideoDisplayOpenGLWidgetImpl::VideoDisplayOpenGLWidgetImpl(QWidget* parent) : QOpenGLWidget(parent) {}

VideoDisplayOpenGLWidgetImpl::~VideoDisplayOpenGLWidgetImpl() {
    // The GL objects have to go while the context can still be made current, that is, before the
    // base destructor runs.
    CleanUp();
    // The base destroys the context after this object is gone; its last signal must not reach us.
    if (QOpenGLContext* ctx = context()) disconnect(ctx, nullptr, this, nullptr);
}

void VideoDisplayOpenGLWidgetImpl::DisplayOneFrame(const unsigned char** planes, const int* strides, int width,
                                                   int height) {
    std::lock_guard<std::mutex> lock(m_frameLock);
    // Odd sizes round up, so the last column and row keep their chroma: a 641x361 frame has
    // 321x181 chroma planes. Padded, the strides are 644 and 324, giving 232484 luma bytes and
    // 58644 bytes per chroma plane.
    const int chroma_width = (width + 1) / 2;
    const int chroma_height = (height + 1) / 2;
    const size_t y_bytes = static_cast<size_t>(paddedStride(width)) * height;
    const size_t chroma_bytes = static_cast<size_t>(paddedStride(chroma_width)) * chroma_height;
    // The buffers may be the ones a paint gave back, of an earlier size.
    if (width != m_frameWidth || height != m_frameHeight || m_y.size() != y_bytes || m_u.size() != chroma_bytes ||
        m_v.size() != chroma_bytes) {
        // Also reached with unchanged dimensions: after the first paint the swap leaves empty
        // vectors here, and only the size checks notice. From then on the two sets alternate
        // without new allocations while the frame size stays the same.
        m_yStride = paddedStride(width);
        m_uStride = paddedStride(chroma_width);
        m_vStride = m_uStride;
        m_y.assign(y_bytes, 0);
        m_u.assign(chroma_bytes, 0);
        m_v.assign(chroma_bytes, 0);
        m_frameWidth = width;
        m_frameHeight = height;
    }
    libyuv::I420Copy(planes[0], strides[0], planes[1], strides[1], planes[2], strides[2], m_y.data(), m_yStride,
                     m_u.data(), m_uStride, m_v.data(), m_vStride, width, height);
    // A frame that was not painted yet has just been overwritten; only the newest one is shown.
    m_frameFresh = true;
}

void VideoDisplayOpenGLWidgetImpl::SetClearColor(const QColor& color) { m_clearColor = color; }

void VideoDisplayOpenGLWidgetImpl::Clear() {
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        m_y = {};
        m_u = {};
        m_v = {};
        m_frameWidth = m_frameHeight = 0;
        m_yStride = m_uStride = m_vStride = 0;
        m_frameFresh = false;
    }
    // The paint set must be emptied too, or paintGL would go on drawing the last frame it took. It
    // needs no lock because only the GUI thread uses it.
    m_paintY = {};
    m_paintU = {};
    m_paintV = {};
    m_paintWidth = m_paintHeight = 0;
    update();
}

void VideoDisplayOpenGLWidgetImpl::initializeGL() {
    // Resolves the GL entry points for the current context; no gl call of this class may come
    // before it.
    initializeOpenGLFunctions();
    // A context that is OpenGL ES 2 has no one-channel GL_RED textures; luminance gives the same red.
    QOpenGLContext* ctx = context();
    m_luminanceTextures = ctx && ctx->isOpenGLES() && ctx->format().majorVersion() < 3;

    m_vertexBuffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
    m_vertexBuffer->create();
    m_vertexBuffer->bind();
    m_vertexBuffer->allocate(kQuad, sizeof(kQuad));

    m_vertexShader = std::make_unique<QOpenGLShader>(QOpenGLShader::Vertex);
    m_vertexShader->compileSourceCode(kVertexSource);
    m_fragmentShader = std::make_unique<QOpenGLShader>(QOpenGLShader::Fragment);
    m_fragmentShader->compileSourceCode(kFragmentSource);

    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShader(m_vertexShader.get());
    m_program->addShader(m_fragmentShader.get());
    // Attribute locations take effect only at link time, so they are set before link(). The
    // numbers 0 and 1 must match the glVertexAttribPointer calls below.
    m_program->bindAttributeLocation("vertexIn", 0);
    m_program->bindAttributeLocation("textureIn", 1);
    m_program->link();
    m_program->bind();

    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // With m_vertexBuffer still bound, the last argument is a byte offset into that buffer, not a
    // memory address.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kVertexStrideBytes, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kVertexStrideBytes,
                          reinterpret_cast<const void*>(static_cast<quintptr>(kTexCoordOffsetBytes)));

    m_texUniforms[kPlaneY] = m_program->uniformLocation("tex0");
    m_texUniforms[kPlaneU] = m_program->uniformLocation("tex1");
    m_texUniforms[kPlaneV] = m_program->uniformLocation("tex2");

    for (int i = 0; i < 3; ++i) {
        m_textures[i] = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
        m_textures[i]->create();
        // Only the texture name is taken from QOpenGLTexture; uploadPlane allocates and fills the
        // storage with plain GL calls.
        m_textureIds[i] = m_textures[i]->textureId();
    }

    glClearColor(static_cast<float>(m_clearColor.redF()), static_cast<float>(m_clearColor.greenF()),
                 static_cast<float>(m_clearColor.blueF()), static_cast<float>(m_clearColor.alphaF()));
    // Lets CleanUp run while the context still exists. initializeGL can run again for a new
    // context, for example after the widget moves to another window, and the unique connection
    // prevents a duplicate.
    connect(ctx, &QOpenGLContext::aboutToBeDestroyed, this, &VideoDisplayOpenGLWidgetImpl::CleanUp,
            Qt::UniqueConnection);
}

void VideoDisplayOpenGLWidgetImpl::resizeGL(int w, int h) { glViewport(0, 0, w, h == 0 ? 1 : h); }

void VideoDisplayOpenGLWidgetImpl::uploadPlane(int unit, int texture_index, const std::vector<uint8_t>& plane,
                                               int width, int height) {
    const GLenum format = m_luminanceTextures ? GL_LUMINANCE : GL_RED;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, m_textureIds[texture_index]);
    // Takes the real width, not the stride: with the default 4-byte row alignment OpenGL skips the
    // padding itself, so a 321 wide plane is read in steps of 324 bytes. The storage is specified
    // anew on each upload, so a changed frame size needs no extra handling.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 plane.data());
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete without this setting.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps filtering at the border from blending in the opposite edge; OpenGL ES 2 also demands
    // clamping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void VideoDisplayOpenGLWidgetImpl::paintGL() {
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        // Without a fresh frame, as after a resize, the set from the last swap is drawn again.
        if (m_frameFresh) {
            // The buffers change places: nothing is copied, and the next frame fills the old ones.
            m_paintY.swap(m_y);
            m_paintU.swap(m_u);
            m_paintV.swap(m_v);
            m_paintWidth = m_frameWidth;
            m_paintHeight = m_frameHeight;
            m_frameFresh = false;
        }
    }
    // No frame has come yet, or Clear or CleanUp has dropped it: show the clear colour alone.
    if (m_paintY.empty() || m_paintU.empty() || m_paintV.empty() || !m_program) {
        glClearColor(static_cast<float>(m_clearColor.redF()), static_cast<float>(m_clearColor.greenF()),
                     static_cast<float>(m_clearColor.blueF()), static_cast<float>(m_clearColor.alphaF()));
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    // QOpenGLWidget binds its own framebuffer around paintGL; our program and arrays stay as set up.
    m_program->bind();
    m_vertexBuffer->bind();
    // Must round exactly as DisplayOneFrame does, or the upload would read the rows at the wrong
    // stride.
    const int chroma_width = (m_paintWidth + 1) / 2;
    const int chroma_height = (m_paintHeight + 1) / 2;
    uploadPlane(0, kPlaneY, m_paintY, m_paintWidth, m_paintHeight);
    uploadPlane(1, kPlaneU, m_paintU, chroma_width, chroma_height);
    uploadPlane(2, kPlaneV, m_paintV, chroma_width, chroma_height);
    // A sampler uniform takes the number of a texture unit, not a texture id.
    glUniform1i(m_texUniforms[kPlaneY], 0);
    glUniform1i(m_texUniforms[kPlaneU], 1);
    glUniform1i(m_texUniforms[kPlaneV], 2);
    // kQuad lists the corners around the edge, so the fan forms two triangles, 0-1-2 and 0-2-3,
    // that cover the viewport.
    glDrawArrays(GL_TRIANGLE_FAN, 0, kVertexCount);
}

void VideoDisplayOpenGLWidgetImpl::CleanUp() {
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        m_y = {};
        m_u = {};
        m_v = {};
        m_frameWidth = m_frameHeight = 0;
        m_yStride = m_uStride = m_vStride = 0;
        m_frameFresh = false;
    }
    m_paintY = {};
    m_paintU = {};
    m_paintV = {};
    m_paintWidth = m_paintHeight = 0;
    // False before initializeGL and on a repeated call, such as the destructor's after the context
    // signal; there is then nothing to release.
    const bool has_gl = m_vertexBuffer || m_program || m_textures[0];
    if (!has_gl) return;
    // GL objects can be deleted only with their context current. The frame lock is already
    // released, so a delivering thread does not wait for this work.
    makeCurrent();
    if (m_vertexBuffer) {
        m_vertexBuffer->destroy();
        m_vertexBuffer.reset();
    }
    for (int i = 0; i < 3; ++i) {
        if (m_textures[i]) m_textures[i]->destroy();
        m_textures[i].reset();
        m_textureIds[i] = 0;
    }
    if (m_program) {
        // Detaches the shaders while their objects still exist; they are owned separately and go
        // last.
        m_program->removeAllShaders();
        m_program.reset();
    }
    m_vertexShader.reset();
    m_fragmentShader.reset();
    doneCurrent();
}

}  // namespace Lyn
