#pragma once

#include <QObject>
#include <QVariant>

#include "public/PSingleton.h"

// A signal hub for widgets that do not know each other: one announces a small event, whoever shows
// feedback for it listens.
class PSignalMiddleware : public QObject, public PSingleton<PSignalMiddleware> {
    Q_OBJECT
public:
    // Signal ids carried by sigPublicSignal.
    enum SignalId {
        // The course details were copied to the clipboard (value: an empty string).
        CourseDetailsCopied = 0,
    };

    void uninitialize() override;

signals:
    void sigPublicSignal(int signalId, QVariant value);

private:
    friend class PSingleton<PSignalMiddleware>;
    PSignalMiddleware() = default;
};
