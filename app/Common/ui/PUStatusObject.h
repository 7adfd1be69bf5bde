#pragma once

#include <QString>

#include "Common/ui/PUDefines.h"

// A text (image path or colour) per widget status.
class PUStatusObject {
public:
    explicit PUStatusObject(const PUDefines::StatusInfo& info);
    PUStatusObject(const QString& normal, const QString& hover, const QString& pressed, const QString& disabled);
    virtual ~PUStatusObject();
    PUStatusObject(const PUStatusObject&) = default;
    PUStatusObject& operator=(const PUStatusObject&) = default;

    // The text for a status; the normal one when that status's text is empty or the status unknown.
    QString getString(PUDefines::Status status) const;
    const PUDefines::StatusInfo& info() const { return m_info; }

protected:
    PUDefines::StatusInfo m_info;
};
