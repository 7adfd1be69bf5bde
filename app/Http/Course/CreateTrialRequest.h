#pragma once

#include <QString>

namespace Lyn {

// A trial course for a host.
struct CreateTrialRequest {
    QString host_phone;
};

}  // namespace Lyn
