#pragma once

#include <QObject>

#include "public/PSingleton.h"

// A process-wide manager with nothing to manage yet; nothing creates it.
class PCacheManager : public QObject, public PSingleton<PCacheManager> {
    Q_OBJECT
    friend class PSingleton<PCacheManager>;

public:
    ~PCacheManager() override;
    void uninitialize() override {}

private:
    PCacheManager();
};
