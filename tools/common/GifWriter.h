#pragma once
// Shared by the picture tools.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

// A GIF89a writer for the project's small animations, which QMovie plays and Qt cannot write. Palette of
// 127 colours (3 bits red, 2 green, 2 blue) plus a transparent index; the LZW stream resets before its
// code width would grow, so every code is 8 bits wide and no dictionary is needed.
class GifWriter {
public:
    explicit GifWriter(const QSize& size) : m_size(size) {
        put("GIF89a");
        word(size.width());
        word(size.height());
        m_out.append(char(0xF6));  // global table of 128 entries
        m_out.append(char(0));
        m_out.append(char(0));
        for (int i = 0; i < 128; ++i) {
            m_out.append(char(((i >> 4) & 7) * 255 / 7));
            m_out.append(char(((i >> 2) & 3) * 255 / 3));
            m_out.append(char((i & 3) * 255 / 3));
        }
        // Loop for ever.
        m_out.append(QByteArray::fromHex("21FF0B4E45545343415045322E3003010000" "00"));
    }
    void frame(const QImage& source, int delayCs) {
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        m_out.append(QByteArray::fromHex("21F904"));
        m_out.append(char(0x09));  // restore to background, transparent index given
        word(delayCs);
        m_out.append(char(kTransparent));
        m_out.append(char(0));
        m_out.append(char(0x2C));
        word(0);
        word(0);
        word(m_size.width());
        word(m_size.height());
        m_out.append(char(0));
        const int minCode = 7;
        const int clear = 1 << minCode, end = clear + 1;
        m_out.append(char(minCode));
        QByteArray codes;
        int run = 0;
        codes.append(char(clear));
        for (int y = 0; y < m_size.height(); ++y) {
            for (int x = 0; x < m_size.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                int index = kTransparent;
                if (qAlpha(px) >= 128) index = ((qRed(px) * 7 / 255) << 4) | ((qGreen(px) * 3 / 255) << 2) | (qBlue(px) * 3 / 255);
                if (index == kTransparent) index = 0x7E;  // the brightest yellow-white stays opaque
                if (qAlpha(px) < 128) index = kTransparent;
                codes.append(char(index));
                if (++run == clear - 2) {
                    codes.append(char(clear));
                    run = 0;
                }
            }
        }
        codes.append(char(end));
        for (int i = 0; i < codes.size(); i += 255) {
            const QByteArray block = codes.mid(i, 255);
            m_out.append(char(block.size()));
            m_out.append(block);
        }
        m_out.append(char(0));
    }
    bool save(const QString& path) {
        m_out.append(char(0x3B));
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(m_out) == m_out.size();
    }

private:
    static constexpr int kTransparent = 127;
    void put(const char* text) { m_out.append(text); }
    void word(int v) {
        m_out.append(char(v & 0xFF));
        m_out.append(char((v >> 8) & 0xFF));
    }
    QSize m_size;
    QByteArray m_out;
};
