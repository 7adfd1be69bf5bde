#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "Common/ui/PUStatusObject.h"

// A picture per status with a cache of the last image produced, so a repaint at the same status, size
// and ratio does not load or render the file again.
class PUStatusImageObject : public PUStatusObject {
public:
    explicit PUStatusImageObject(const PUDefines::StatusInfo& info);
    PUStatusImageObject(const QString& normal, const QString& hover, const QString& pressed, const QString& disabled);
    PUStatusImageObject(const PUStatusImageObject&) = default;
    PUStatusImageObject& operator=(const PUStatusImageObject&) = default;

    // The image for a status at a logical size; ratio <= 0 means the application's device pixel ratio.
    QImage getImage(PUDefines::Status status, const QSize& size, int ratio);

private:
    QString m_cachedPath;
    QImage m_cachedImage;
};
