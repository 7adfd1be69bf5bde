#pragma once

#include <QObject>

namespace Lyn {

// Tells when the computer has come back from a long pause (sleep, a suspended process), so that pages
// can reload their data.
class AppStatusListener : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~AppStatusListener() override;

    // The variant for this platform, owned by parent.
    static AppStatusListener* createListener(QObject* parent);

signals:
    void systemResume();
};

}  // namespace Lyn
