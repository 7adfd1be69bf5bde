#pragma once

#include "Common/ui/CustomEditBox.h"

namespace Lyn {

// The entry box of a schedule page: an invitation code or a course id, submitted with its go button.
// Input methods stay off in it. GUI thread only.
class ScheduleEditBox : public CustomEditBox {
    Q_OBJECT

public:
    explicit ScheduleEditBox(QWidget* parent = nullptr);

signals:
    void ok();

public slots:
    // The go button is enabled exactly while there is text.
    void slotTextChanged(const QString& txt);
};

}  // namespace Lyn
