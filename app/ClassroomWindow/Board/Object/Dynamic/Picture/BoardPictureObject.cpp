/*
 * Holds the size, angle and path of a picture item and draws its decoded image stretched into that
 * size. The first load makes the loader; a cache hit, a finished download or a local file then
 * leads to onLoadedPictureOk, which decodes, finds a first size if none was set and builds the
 * bounding box. m_size is in layer units, while getSize and setProperties convert from and to
 * scene coordinates. m_angle is the wanted turn and the image's matrix the turn its pixels carry;
 * rotatePictureFile brings the two together.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureObject.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Bounding/BoardRectangularBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureLoader.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"

namespace Lyn {

namespace {

bool sameMatrix(const QMatrix& a, const QMatrix& b) {
    constexpr double kEpsilon = 1e-9;
    return std::fabs(a.m11() - b.m11()) < kEpsilon && std::fabs(a.m12() - b.m12()) < kEpsilon &&
           std::fabs(a.m21() - b.m21()) < kEpsilon && std::fabs(a.m22() - b.m22()) < kEpsilon &&
           std::fabs(a.dx() - b.dx()) < kEpsilon && std::fabs(a.dy() - b.dy()) < kEpsilon;
}

}  // namespace

BoardPictureObject::BoardPictureObject(BoardObjectLayer* layer) : BoardStandardObject(true, layer) {
    if (!layer) {
        setZ(0);
        return;
    }
    double top = 0;
    // Starts from 0, so children that all lie below zero still give 0; children at 1 and 4 give 4.
    for (const QGraphicsItem* item : layer->childItems()) top = std::max(top, item->zValue());
    setZ(static_cast<int>(top));
}

BoardPictureObject::~BoardPictureObject() = default;

QSizeF BoardPictureObject::getSize() const {
    if (sizeUnset()) return QSizeF(0, 0);
    return transformFromScaled(m_size);
}

QMatrix BoardPictureObject::matrixForAngle() const {
    QMatrix matrix;
    if (m_angle != 0) matrix.rotate(m_angle);
    return matrix;
}

void BoardPictureObject::setProperties(const QPointF& position, const QSizeF& size, int angle) {
    setPosition(position);
    // Announced before m_size changes, because rect() follows m_size and the scene must still know
    // the old area.
    prepareGeometryChange();
    m_size = transformToScaled(size);
    if (angle != m_angle) {
        // Stored before the turn, since matrixForAngle() reads it. Without pixels the angle simply
        // waits until the image is loaded or drawn.
        m_angle = angle;
        if (!m_image.isNull()) rotatePictureFile();
    }
    if (BoardBoundingBox* box = getBoundingBox()) box->synchronize();
}

void BoardPictureObject::setCloudPath(const QString& path) {
    // Only files on the service's own hosts are fetched; anything else a room record names stays away.
    if (!path.isEmpty() && !ServerConfig::GetInstance().isFileHostUrl(path)) {
        RUV_LOG_WARNING(QStringLiteral("picture address refused") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(path))));
        return;
    }
    m_cloudPath = path;
    // One loader serves the item for life; a later call only records the path.
    if (m_loader) return;
    m_loader = new BoardPictureLoader(path, this);
    if (m_loader->existsCache()) {
        // Runs inside this call, so on a cache hit m_refused may already be set when setCloudPath
        // returns.
        onLoadedPictureOk();
        return;
    }
    m_loader->loadFromCloud();
    connect(m_loader, &BoardPictureLoader::loadedOk, this, &BoardPictureObject::onLoadedPictureOk);
    connect(m_loader, &BoardPictureLoader::loadedError, this, &BoardPictureObject::onLoadedPictureError);
    connect(m_loader, &BoardPictureLoader::loadedProgress, this, &BoardPictureObject::onLoadedPictureProgress);
}

void BoardPictureObject::loadCloudPicture(const QString& path) {
    // Has to be set before setCloudPath, because a cache hit runs the refusal check within that
    // call.
    m_placedHere = true;
    setCloudPath(path);
    // A file found in the cache is checked at once: a refused one never reaches the room.
    if (!m_cloudPath.isEmpty() && !m_refused) emit created();
}

void BoardPictureObject::loadLocalPicture(const QString& path) {
    m_localPath = path;
    if (m_loader) return;
    m_loader = new BoardPictureLoader(path, this);
    // There is nothing to wait for. The cloud path is normally still empty here, which skips the
    // refusal check and makes loadPictureFile read the local file.
    onLoadedPictureOk();
}

void BoardPictureObject::updateLocalPicture(const QString& cloudPath) {
    m_cloudPath = cloudPath;
    // The item is announced only when the copy reached the cache, because with a cloud path set
    // every later decode reads the cache file.
    if (m_loader && m_loader->loadFromLocal(cloudPath)) emit created();
}

// Also false while the image is unloaded: setPath then only stores the path and unsqueeze()
// decodes it later.
bool BoardPictureObject::loadPictureFile() {
    if (!m_loader) return false;
    const QString file = m_cloudPath.isEmpty() ? m_localPath : m_loader->getCacheFilePath();
    return m_image.setPath(file);
}

// setMatrix turns whatever pixels it finds. Going from 90 to 180 degrees without a fresh decode
// would add 180 to the 90 already there and show 270.
bool BoardPictureObject::rotatePictureFile() {
    // Turned pixels are decoded again first, so that every angle starts from the file's own picture.
    if (BoardPictureImage::isTransformed(m_image.getMatrix()) && !m_image.isNull() && !loadPictureFile()) {
        return false;
    }
    m_matrix = matrixForAngle();
    m_image.setMatrix(m_matrix);
    return true;
}

void BoardPictureObject::rotateClockwise() {
    if (m_image.isNull() || !isSelected()) return;
    const int old = m_angle;
    // Wraps round: 270 becomes 0. The old angle is put back if the picture cannot be decoded
    // again.
    m_angle = (m_angle + 90) % 360;
    if (!rotatePictureFile()) {
        m_angle = old;
        return;
    }
    // Taken before the sides swap, so the picture turns about its middle. At (10, 10) with size
    // 40x20 the centre is (30, 20); as 20x40 it moves to (20, 0).
    const QPointF center = pos() + QPointF(m_size.width() / 2, m_size.height() / 2);
    prepareGeometryChange();
    m_size.transpose();
    setPos(center - QPointF(m_size.width() / 2, m_size.height() / 2));
    if (BoardBoundingBox* box = getBoundingBox()) box->synchronize();
    adjustToolBar();
    emit modified();
}

QSizeF BoardPictureObject::fitSize(const QSizeF& image, const QSizeF& viewport) {
    const double w = image.width();
    const double h = image.height();
    const double vw = viewport.width();
    const double vh = viewport.height();
    // Only the width is over: 1600x400 in 800x600 becomes 800x200.
    if (w > vw && h <= vh) return QSizeF(vw, vw / w * h);
    if (w <= vw && h > vh) return QSizeF(vh / h * w, vh);
    if (w > vw && h > vh) return vh > vw ? QSizeF(vw, vw / w * h) : QSizeF(vh / h * w, vh);
    // A picture within both sides keeps its pixel size, so small ones are not enlarged.
    return QSizeF(w, h);
}

void BoardPictureObject::calculatePictureRect() {
    BoardView* view = getBoardView();
    if (!view) return;
    const QRect viewport = view->getViewportRect();
    // QRect's right() and bottom() are the last pixel inside, hence the + 1: from 0 to 799 is 800
    // wide. The result is in layer units, as m_size is.
    const QRectF visible = transformToScaled(QRectF(viewport.left(), viewport.top(),
                                                    viewport.right() - viewport.left() + 1,
                                                    viewport.bottom() - viewport.top() + 1));
    if (!m_image.isNull()) {
        prepareGeometryChange();
        m_size = fitSize(QSizeF(m_image.getWidth(), m_image.getHeight()), visible.size());
    }
    center();
    emit modified();
}

void BoardPictureObject::onLoadedPictureOk() {
    // Only the member who placed the picture takes it back; a member that cannot show someone else's
    // picture keeps the room's item (its size and place) drawing nothing.
    if (m_placedHere && !m_cloudPath.isEmpty() && m_loader &&
        !BoardPictureImage::canDecode(m_loader->getCacheFilePath())) {
        RUV_LOG_WARNING(QStringLiteral("cloud picture placed here too large or unreadable, refused") +
                        QStringLiteral(":") +
                        QStringLiteral("size=%1").arg(RuvDebugString(QImageReader(m_loader->getCacheFilePath()).size())) +
                        QStringLiteral(",") +
                        QStringLiteral("path=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(m_cloudPath))));
        // Set before the signal, so that its receivers and loadCloudPicture both see it.
        m_refused = true;
        emit refused();
        return;
    }
    prepareGeometryChange();
    const bool loaded = loadPictureFile();
    // A size set beforehand, as by setProperties, is kept; only the angle still has to be applied
    // to the fresh pixels.
    if (loaded && !sizeUnset()) {
        rotatePictureFile();
        buildBoundingBox();
        return;
    }
    if (loaded) {
        calculatePictureRect();
        buildBoundingBox();
    } else {
        buildBoundingBox();
        if (!sizeUnset()) return;
    }
    // Reached only by a picture that came without a size. One that had a size returned above and
    // so takes neither focus nor selection.
    setFocus(Qt::OtherFocusReason);
    setSelected(true);
    showToolBar();
    adjustToolBar();
}

void BoardPictureObject::onLoadedPictureError() {}

void BoardPictureObject::onLoadedPictureProgress(int) {}

QRectF BoardPictureObject::rect() const { return QRectF(QPointF(0, 0), m_size); }

void BoardPictureObject::draw(QPainter* painter) {
    if (!painter || m_image.isNull()) return;
    // Only an image that does not yet carry the current angle (decoded while the angle changed) turns here.
    if (!sameMatrix(m_image.getMatrix(), matrixForAngle())) rotatePictureFile();
    const QImage* image = m_image.getImage();
    if (!image || image->isNull()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The whole image is stretched into rect(), so the number of pixels decoded affects sharpness
    // but not the size on the board.
    painter->drawImage(rect(), *image, QRectF(image->rect()));
}

// Drops only the pixels; path and matrix stay in m_image, so unsqueeze() brings the picture back
// already turned.
void BoardPictureObject::squeeze() { m_image.unload(); }

void BoardPictureObject::unsqueeze() { m_image.load(); }

BoardBoundingBox* BoardPictureObject::createBoundingBox() {
    // Returning the existing box keeps repeated calls from adding a second rotate button or
    // connecting the signals twice.
    if (BoardBoundingBox* existing = getBoundingBox()) return existing;
    auto* box = new BoardRectangularBoundingBox(BoardRectangularBoundingBox::FourControlPoints, this);
    if (isEditable()) {
        box->setFlag(QGraphicsItem::ItemIsFocusable, true);
        // Focus given to the box goes on to the picture.
        box->setFocusProxy(this);
        addToolButton({QStringLiteral("RotateButton"), Locale::Text("IDS_ROTATE"), [this]() { rotateClockwise(); }});
    }
    connect(box, &BoardBoundingBox::resized, this, &BoardPictureObject::onBoundingBoxResized);
    connect(box, &BoardBoundingBox::resizing, this, &BoardPictureObject::onBoundingBoxResizing);
    return box;
}

void BoardPictureObject::onBoundingBoxResized() {}

void BoardPictureObject::onBoundingBoxResizing() {
    prepareGeometryChange();
    // The size follows the handles during the drag; the cast yields null for a missing box or one
    // of another type, and m_size then stays.
    if (auto* box = qobject_cast<BoardRectangularBoundingBox*>(getBoundingBox())) m_size = box->getRect().size();
    adjustToolBar();
}

}  // namespace Lyn
