/*
 * Picks the image path for a status, with the fallback of PUStatusObject, and loads or renders it
 * at the wanted size through RORirode. One image is kept, so changing status replaces it.
 */
#include "Common/ui/PUStatusImageObject.h"

#include <QGuiApplication>

#include "Common/ui/RORirode.h"

PUStatusImageObject::PUStatusImageObject(const PUDefines::StatusInfo& info) : PUStatusObject(info) {}

PUStatusImageObject::PUStatusImageObject(const QString& normal, const QString& hover, const QString& pressed,
                                         const QString& disabled)
    : PUStatusObject(normal, hover, pressed, disabled) {}

QImage PUStatusImageObject::getImage(PUDefines::Status status, const QSize& size, int ratio) {
    const QString path = getString(status);
    const int usedRatio = static_cast<int>(ratio > 0 ? ratio : (qApp ? qApp->devicePixelRatio() : 1.0));
    const QSize pixels(qRound(size.width() * static_cast<qreal>(usedRatio)),
                       qRound(size.height() * static_cast<qreal>(usedRatio)));
    // Compared in device pixels: 100 x 40 at ratio 2 must match a cached 200 x 80. A null image
    // never counts as a hit, so a failed load is tried again at the next call.
    if (m_cachedPath == path && !m_cachedImage.isNull() &&
        static_cast<int>(m_cachedImage.devicePixelRatio()) == usedRatio && m_cachedImage.size() == pixels) {
        return m_cachedImage;
    }
    m_cachedImage =
        path.endsWith(QStringLiteral(".svg")) ? RORirode::getSvgImage(path, size, 0) : RORirode::getImage(path, size);
    m_cachedPath = path;
    return m_cachedImage;
}
