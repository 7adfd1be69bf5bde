#pragma once

#include <QString>

namespace Lyn {

// The connection state of one pen row; a row ignores any other value.
enum BlePenState { BlePenNotConnected = 0, BlePenConnecting = 1, BlePenConnected = 2 };

// One pen as the pen list shows it.
struct BleItemData {
    QString name;
    BlePenState state = BlePenNotConnected;
};

}  // namespace Lyn
