#pragma once
// What every picture tool does around its drawing: a transparent, antialiased canvas, writing it as a
// PNG, the 1x/@2x pair, the "--output" folder of the command line and the fonts the pictures need.
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>

class QCoreApplication;
class QFont;

namespace SkyvaneArt {

using Painting = std::function<void(QPainter&)>;

constexpr QPainter::RenderHints kDefaultHints = QPainter::Antialiasing | QPainter::TextAntialiasing;

// A transparent picture of `logical` points at `scale` pixels per point; the painter is scaled to
// points before `draw` runs.
QImage paint(const QSize& logical, qreal scale, const Painting& draw,
             QPainter::RenderHints hints = kDefaultHints);

// Writes `image` at `path` (a PNG unless `format` says otherwise), making its folder; says on stderr
// what failed. With `announce` the written path goes to stdout, so a build log lists what a tool rewrote.
bool save(const QImage& image, const QString& path, const char* format = "png", bool announce = true);

// The picture at its size (dir/name.png) and, for high-density screens, at twice the size beside it
// (dir/name@2x.png). Both paths are announced.
bool savePair(const QString& dir, const QString& name, const QSize& logical, const Painting& draw,
              QPainter::RenderHints hints = kDefaultHints);

// The folder given as "--output <dir>"; `what` describes it in the help. Empty, after saying so on
// stderr, when it is missing.
QString outputFolder(QCoreApplication& app, const char* what = "The resources folder (app/resources).");

// Whether `family` is installed; says which package brings it when it is not.
bool fontInstalled(const char* family, const char* package);

// `family` at a pixel size and weight.
QFont font(const char* family, int pixelSize, int weight);

}  // namespace SkyvaneArt
