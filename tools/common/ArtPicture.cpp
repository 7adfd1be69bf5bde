/*
 * Runs a caller's drawing function on a transparent image and writes the result to disk, and gives
 * the picture tools their folder and font checks. savePair chains paint and save at two scales.
 * Failures are printed to stderr and handed back as false or an empty string, so the caller
 * decides the exit code.
 */
#include "ArtPicture.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImageWriter>

#include <cstdio>

namespace SkyvaneArt {

QImage paint(const QSize& logical, qreal scale, const Painting& draw, QPainter::RenderHints hints) {
    // A 20 x 20 picture at scale 2 gets 40 x 40 pixels, while the scaled painter lets draw keep
    // working in 0 to 20.
    QImage image(logical * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(hints);
    if (scale != 1) painter.scale(scale, scale);
    draw(painter);
    return image;
}

bool save(const QImage& image, const QString& path, const char* format, bool announce) {
    // QImageWriter does not create folders, so writing into a new subfolder would fail without
    // this.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, format);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    if (announce) std::printf("%s\n", qPrintable(path));
    return true;
}

bool savePair(const QString& dir, const QString& name, const QSize& logical, const Painting& draw,
              QPainter::RenderHints hints) {
    const QString base = dir + QLatin1Char('/') + name;
    // draw runs once per scale; when the first file fails, the second is not attempted.
    return save(paint(logical, 1, draw, hints), base + QStringLiteral(".png")) &&
           save(paint(logical, 2, draw, hints), base + QStringLiteral("@2x.png"));
}

QString outputFolder(QCoreApplication& app, const char* what) {
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("output"), QString::fromUtf8(what), QStringLiteral("dir")});
    // Ends the program itself on --help or an unknown option.
    parser.process(app);
    const QString out = parser.value(QStringLiteral("output"));
    if (out.isEmpty()) std::fprintf(stderr, "--output <dir> is required: %s\n", what);
    return out;
}

bool fontInstalled(const char* family, const char* package) {
    if (QFontDatabase().families().contains(QString::fromUtf8(family))) return true;
    std::fprintf(stderr, "the font %s is not installed (%s)\n", family, package);
    return false;
}

QFont font(const char* family, int pixelSize, int weight) {
    QFont f(QString::fromUtf8(family));
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

}  // namespace SkyvaneArt
