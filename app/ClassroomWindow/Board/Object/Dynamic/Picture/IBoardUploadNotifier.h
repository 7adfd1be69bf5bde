#pragma once

#include <QString>

namespace Lyn {

// An item whose local file is being uploaded to the cloud file space and learns its cloud path.
class IBoardUploadNotifier {
public:
    virtual void updateLocalPicture(const QString& cloudPath) = 0;

    // The id the scene registered it under; -1 until then.
    int m_notifierId = -1;

protected:
    // Leaves the scene's table, so that an upload finishing after the item went finds nothing.
    ~IBoardUploadNotifier();
};

}  // namespace Lyn
