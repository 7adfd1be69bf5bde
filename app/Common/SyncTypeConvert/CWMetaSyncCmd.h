#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"
#include "Common/SyncTypeConvert/CWBookmarkItem.h"

namespace Lyn {

// The record of one open courseware; a key-value entry.
class CWMetaSyncCmd : public BaseCmd {
public:
    CWMetaSyncCmd() : BaseCmd(kSyncCmdCWMeta) {}

    qint32 cw_id = 0;  // courseware id (the canvas uses 16 bits)
    qint32 cw_zorder = 0;
    qint32 cw_type = 0;  // Lyn::CoursewareType
    qint32 cw_flags = 0;
    quint32 uid = 0;  // member who opened it
    QString cw_name;  // file name
    QString cw_netpath;  // path in the cloud file space
    QString cw_ori_url;  // unconverted file
    QString cw_conv_url;  // converted file
    QString cw_package_url;  // packed (zip) form
    QVector<CWBookmarkItem> bookmark;
};

}  // namespace Lyn
