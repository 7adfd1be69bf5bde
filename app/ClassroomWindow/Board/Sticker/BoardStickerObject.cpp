/*
 * Loads a sticker's SVG picture, writes the chosen colour into its XML and keeps a renderer for
 * the result, which draw() stretches over rect(). A style has to load before a size can be set,
 * because setSize() takes the proportions from the renderer. The first size builds the bounding
 * box; from then on setSize() updates the box, and dragging the box updates m_size. m_size is held
 * in layer units, while getSize() and setSize() convert from and to scene units.
 */
#include "ClassroomWindow/Board/Sticker/BoardStickerObject.h"

#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QPair>
#include <QSvgRenderer>

#include "ClassroomWindow/Board/Bounding/BoardRectangularBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
// Per type: the picture and the attribute of its "main" group that takes the sticker's colour.
const QMap<int, QPair<QString, QString>>& styleTable() {
    static const QMap<int, QPair<QString, QString>> table{
        {BoardStickerObject::StickerStar, {QStringLiteral(":/Sticker/Star.svg"), QStringLiteral("fill")}},
        {BoardStickerObject::StickerHeart, {QStringLiteral(":/Sticker/Heart.svg"), QStringLiteral("fill")}},
        {BoardStickerObject::StickerCloud, {QStringLiteral(":/Sticker/Cloud.svg"), QStringLiteral("stroke")}},
    };
    return table;
}
}  // namespace

BoardStickerObject::BoardStickerObject(BoardObjectLayer* layer) : BoardStandardObject(false, layer) {}

BoardStickerObject::BoardStickerObject(StickerType type, const QColor& color, BoardObjectLayer* layer)
    : BoardStickerObject(layer) {
    setStyle(type, color);
}

void BoardStickerObject::setStyle(int type, const QColor& color) {
    if (m_renderer || type == m_type || color == m_color) return;
    m_type = type;
    m_color = color;
    // A type without an entry gives a default pair whose file cannot be opened, so it ends at the
    // log line below with no renderer.
    const QPair<QString, QString> style = styleTable().value(type);
    QFile file(style.first);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        RUV_LOG_INFO(QStringLiteral("sticker picture not readable") + QStringLiteral(":") +
                     QStringLiteral("type=%1").arg(RuvDebugString(type)));
        return;
    }
    QDomDocument document;
    if (!document.setContent(&file)) {
        RUV_LOG_INFO(QStringLiteral("sticker picture not parsed") + QStringLiteral(":") +
                     QStringLiteral("type=%1").arg(RuvDebugString(type)));
        return;
    }
    // Only the first child element of the document's first "g" is looked at, and its id must be
    // "main"; any other structure leaves the sticker without an image.
    const QDomElement main = document.elementsByTagName(QStringLiteral("g")).item(0).firstChildElement();
    if (main.isNull() || main.attribute(QStringLiteral("id")) != QStringLiteral("main")) return;
    // QDom elements are handles to shared nodes, so setting the attribute on this copy changes the
    // document that is serialised below. color.name() gives #rrggbb, so the colour's alpha is not
    // carried over.
    QDomElement coloured = main;
    coloured.setAttribute(style.second, color.name());
    m_renderer = new QSvgRenderer(document.toByteArray(1), this);
    // A renderer that could not load the picture is dropped again, so that a non-null m_renderer
    // means there is something to draw and hasImage() can rely on it.
    if (!m_renderer->isValid()) {
        delete m_renderer;
        m_renderer = nullptr;
    }
}

QSizeF BoardStickerObject::getSize() const { return transformFromScaled(m_size); }

void BoardStickerObject::setSize(const QSizeF& size) {
    // rect() follows m_size, and QGraphicsScene has to be told before an item's geometry changes,
    // not after.
    prepareGeometryChange();
    if (!m_renderer) return;
    // The picture keeps its proportions and covers the requested size, so one side may come out
    // longer: a 100 by 100 picture asked to be 200 by 100 layer units becomes 200 by 200.
    m_size = QSizeF(m_renderer->defaultSize()).scaled(transformToScaled(size), Qt::KeepAspectRatioByExpanding);
    if (BoardBoundingBox* box = getBoundingBox()) {
        box->synchronize();
    } else {
        buildBoundingBox();
    }
}

void BoardStickerObject::draw(QPainter* painter) {
    if (painter && m_renderer) m_renderer->render(painter, rect());
}

BoardBoundingBox* BoardStickerObject::createBoundingBox() {
    // Returning the existing box keeps the two signals below from being connected a second time.
    if (BoardBoundingBox* existing = getBoundingBox()) return existing;
    auto* box = new BoardRectangularBoundingBox(BoardRectangularBoundingBox::FourControlPoints, this);
    connect(box, &BoardBoundingBox::resized, this, &BoardStickerObject::onBoundingBoxResized);
    connect(box, &BoardBoundingBox::resizing, this, &BoardStickerObject::onBoundingBoxResizing);
    return box;
}

void BoardStickerObject::onBoundingBoxResized() {}

void BoardStickerObject::onBoundingBoxResizing() {
    prepareGeometryChange();
    // The box's rect is taken over without conversion, unlike the scene size given to setSize().
    // With no box, or one of another class, the cast gives null and the size stays.
    if (auto* box = qobject_cast<BoardRectangularBoundingBox*>(getBoundingBox())) m_size = box->getRect().size();
}

}  // namespace Lyn
