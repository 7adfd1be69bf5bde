#pragma once

#include <QFrame>

class QGraphicsOpacityEffect;

namespace Lyn {

// The dim layer under the answer board that sets the sheet apart from the courseware.
class AnswerSheetMaskView : public QFrame {
    Q_OBJECT
public:
    explicit AnswerSheetMaskView(QWidget* parent = nullptr);

private:
    QGraphicsOpacityEffect* m_effect = nullptr;
};

}  // namespace Lyn
