/*
 * Stores four texts and picks one by status.
 */
#include "Common/ui/PUStatusObject.h"

PUStatusObject::PUStatusObject(const PUDefines::StatusInfo& info) : m_info(info) {}

PUStatusObject::PUStatusObject(const QString& normal, const QString& hover, const QString& pressed,
                               const QString& disabled)
    : m_info(normal, hover, pressed, disabled) {}

PUStatusObject::~PUStatusObject() = default;

// Each case returns only a non-empty text; otherwise its break leads to the normal text at the
// end. With normal "a.png" and an empty hover text, StatusHover gives "a.png". The result is empty
// when the normal text is empty too.
QString PUStatusObject::getString(PUDefines::Status status) const {
    switch (status) {
        case PUDefines::StatusHover:
            if (!m_info.hover.isEmpty()) return m_info.hover;
            break;
        case PUDefines::StatusPressed:
            if (!m_info.pressed.isEmpty()) return m_info.pressed;
            break;
        case PUDefines::StatusDisabled:
            if (!m_info.disabled.isEmpty()) return m_info.disabled;
            break;
        default:
            break;
    }
    return m_info.normal;
}
