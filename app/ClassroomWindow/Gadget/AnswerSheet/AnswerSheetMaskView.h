#pragma once

#include <QFrame>

namespace Lyn {

// The dim layer under the answer board that sets the sheet apart from the courseware: black at a fifth of
// full strength. The style sheet paints it translucent rather than an opacity effect: the effect drew its
// layer again over what it had drawn whenever a part of the sheet repainted, darkening those parts.
class AnswerSheetMaskView : public QFrame {
    Q_OBJECT
public:
    explicit AnswerSheetMaskView(QWidget* parent = nullptr);
};

}  // namespace Lyn
