// Board pictures: a 4000 x 3000 JPEG and PNG decoded at the screen bound through BoardPictureImage, beside
// a plain QImageReader asked for the same scaled size; and a full repaint of a board of 20 pictures turned
// a quarter, beside the same board with the pictures unturned.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureImage.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureObject.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPlatformUtils.h"

namespace {

constexpr int kPictures = 20;

// The folder is made on the first call and removed with its pictures when static objects are
// destroyed at exit.
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// A photo-like picture: smooth ramps and some detail, so the codecs have work to do.
QString photoFile(const char* format, const QSize& size) {
    // Format and size make the name, such as photo_4000x3000.jpg, so a later call with the same
    // arguments finds the file and skips the drawing and encoding.
    const QString path = folder().filePath(QStringLiteral("photo_%1x%2.%3").arg(size.width()).arg(size.height()).arg(QString::fromLatin1(format).toLower()));
    if (QFile::exists(path)) return path;
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ramp(0, 0, size.width(), size.height());
    ramp.setColorAt(0, QColor("#3381FF"));
    ramp.setColorAt(0.5, QColor("#FF8A00"));
    ramp.setColorAt(1, QColor("#48BD32"));
    // A new QImage has undefined pixels, so the fill has to cover all of it.
    painter.fillRect(image.rect(), ramp);
    painter.setPen(QPen(Qt::white, 3));
    // Line i runs from the top edge at i to the bottom edge at width - i, so all of them cross at
    // the centre of the picture.
    for (int i = 0; i < size.width(); i += 37) painter.drawLine(i, 0, size.width() - i, size.height());
    // The painter must be finished with the image before it is saved.
    painter.end();
    image.save(path, format, 90);
    return path;
}

void BM_BoardPictureImageDecode(benchmark::State& state, const char* format) {
    const QString path = photoFile(format, QSize(4000, 3000));
    QSize size;
    for (auto _ : state) {
        // A new object on each pass, so no decoded picture is carried over from the one before.
        Lyn::BoardPictureImage image;
        image.load();
        image.setPath(path);
        size = image.getSize();
        benchmark::DoNotOptimize(image.getImage());
    }
    // Shows the decoded size beside the time, to confirm that both decoders delivered the same
    // number of pixels.
    state.SetLabel(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
}
BENCHMARK_CAPTURE(BM_BoardPictureImageDecode, jpeg, "JPG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardPictureImageDecode, png, "PNG")->Unit(benchmark::kMillisecond);

void BM_PlainQImageReaderDecode(benchmark::State& state, const char* format) {
    const QString path = photoFile(format, QSize(4000, 3000));
    QSize size;
    for (auto _ : state) {
        QImageReader reader(path);
        // Uses the size rule of BoardPictureImage itself. reader.size() gives the stored 4000 x
        // 3000 without decoding the pixels.
        const QSize read = Lyn::BoardPictureImage::readSize(reader.size(), PPlatformUtils::getMaxScreenSize(false),
                                                            qApp->devicePixelRatio());
        // Must be set before read(), which delivers the image already at this size.
        reader.setScaledSize(read);
        const QImage image = reader.read();
        size = image.size();
        // constBits() gives the pixels without the detaching that bits() may do.
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
}
BENCHMARK_CAPTURE(BM_PlainQImageReaderDecode, jpeg, "JPG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainQImageReaderDecode, png, "PNG")->Unit(benchmark::kMillisecond);

// Gives the board a single page whose offsets are scene positions: the two conversions hand the
// point through unchanged, the page is 0, and the int argument is ignored.
class OnePageView : public Lyn::BoardView {
public:
    OnePageView() : Lyn::BoardView(false, Qt::white, nullptr) {}
    QPointF convertOffsetToPosition(const Lyn::BoardOffset& o) const override { return o.offset; }
    Lyn::BoardOffset convertPositionToOffset(const QPointF& p, int) const override {
        Lyn::BoardOffset o;
        o.page = 0;
        o.offset = p;
        return o;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        Lyn::BoardView::resizeEvent(event);
        // Runs after the base class, so the scene rectangle ends up equal to the widget's size,
        // one unit per pixel.
        getScene()->setSceneRect(0, 0, width(), height());
    }
};

// A 1920 x 1080 board of 20 pictures of 800 x 600 in a 5 x 4 grid, each turned by angle.
struct PictureBoard {
    explicit PictureBoard(int angle) {
        view.resize(1920, 1080);
        // Written as 16.0 / 9 because 16 / 9 in integers would be 1; the ratio matches 1920 x
        // 1080.
        view.setPageDetail(1, 16.0 / 9);
        view.show();
        const QString file = photoFile("PNG", QSize(800, 600));
        Lyn::BoardObjectLayer* layer = view.getScene()->getObjectLayer();
        for (int i = 0; i < kPictures; ++i) {
            auto* picture = new Lyn::BoardPictureObject(layer);
            // A quarter turn swaps width and height, so 90 gets 150 x 200 and 0 gets 200 x 150.
            // The area is the same in both cases, which keeps the two repaints comparable.
            const QSizeF size = angle % 180 ? QSizeF(150, 200) : QSizeF(200, 150);
            // Picture 7 sits in column 2, row 1, at (780, 300). The last one starts at (1520, 820)
            // and ends at y 1020 at the latest, inside the board.
            picture->setProperties(QPointF(40 + (i % 5) * 370, 40 + (i / 5) * 260), size, angle);
            picture->show();
            picture->unsqueeze();
            picture->loadLocalPicture(file);
        }
        target = QImage(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    }
    // Source and target rectangles are the same size, so the scene is drawn without scaling. The
    // painter ends with the function, so the pixels are complete when the caller reads them.
    void paint() {
        QPainter painter(&target);
        view.getScene()->render(&painter, QRectF(target.rect()), QRectF(0, 0, 1920, 1080));
    }
    OnePageView view;
    // Kept between paints, so allocating the image is not timed.
    QImage target;
};

void BM_BoardRepaint(benchmark::State& state) {
    // Decoding and layout belong to the setup here; the loop repeats the scene's drawing alone.
    PictureBoard board(static_cast<int>(state.range(0)));
    board.paint();  // the first paint may still turn pictures decoded meanwhile
    for (auto _ : state) {
        board.paint();
        benchmark::DoNotOptimize(board.target.constBits());
    }
}
BENCHMARK(BM_BoardRepaint)->Arg(90)->Arg(0)->ArgName("angle")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Chosen before QApplication is built, as it loads the platform plugin then. A platform set by
    // the caller stays in force.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No log file here: the decode's info line is left out of the measure.
    Ruv::setLogLevel(Ruv::LOG_LEVEL_WARNING);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
