#pragma once

#include <QColor>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QOpenGLBuffer;
class QOpenGLShader;
class QOpenGLShaderProgram;
class QOpenGLTexture;

namespace Lyn {

// The OpenGL child of VideoDisplayOpenGLWidget: keeps a padded copy of the last I420 frame and
// converts it to RGB in a fragment shader at paint time.
class VideoDisplayOpenGLWidgetImpl : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT

public:
    // OpenGL unpacks texture rows at 4-byte boundaries by default; the copied planes are padded to it.
    static constexpr int kRowAlignment = 4;
    static int paddedStride(int row_bytes) { return (row_bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment; }

    explicit VideoDisplayOpenGLWidgetImpl(QWidget* parent = nullptr);
    ~VideoDisplayOpenGLWidgetImpl() override;

    // Any thread; the frame must have been validated by the caller.
    void DisplayOneFrame(const unsigned char** planes, const int* strides, int width, int height);
    void SetClearColor(const QColor& color);
    void Clear();

public slots:
    // Releases every GL object and the copied frame; also run when the context goes away.
    void CleanUp();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void uploadPlane(int unit, int texture_index, const std::vector<uint8_t>& plane, int width, int height);

    QColor m_clearColor{Qt::black};

    // Guards the frame fields below. A standard mutex rather than QMutex: ThreadSanitizer sees its locking
    // (Qt's own is built without it), so the frame path's run under it checks this hand-over too.
    std::mutex m_frameLock;
    std::vector<uint8_t> m_y;
    std::vector<uint8_t> m_u;
    std::vector<uint8_t> m_v;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_yStride = 0;
    int m_uStride = 0;
    int m_vStride = 0;
    bool m_frameFresh = false;  // a frame came since the last paint took one

    // The frame being painted (GUI thread only): paintGL swaps the newest one in under the lock and
    // uploads it without the lock, so a frame that arrives meanwhile does not wait for the GL driver.
    std::vector<uint8_t> m_paintY;
    std::vector<uint8_t> m_paintU;
    std::vector<uint8_t> m_paintV;
    int m_paintWidth = 0;
    int m_paintHeight = 0;

    std::unique_ptr<QOpenGLBuffer> m_vertexBuffer;
    int m_texUniforms[3] = {-1, -1, -1};
    std::array<std::unique_ptr<QOpenGLTexture>, 3> m_textures;
    unsigned int m_textureIds[3] = {0, 0, 0};
    std::unique_ptr<QOpenGLShader> m_vertexShader;
    std::unique_ptr<QOpenGLShader> m_fragmentShader;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    bool m_luminanceTextures = false;
};

}  // namespace Lyn
