#pragma once

#include "Common/ui/CustomLineEdit.h"

class QKeyEvent;

// The line edit of every login row: plain key input only (no input-method composition), Return and
// Enter turned into enterKeyPress instead of text, and a larger font while it holds text.
class PLoginEdit : public Lyn::CustomLineEdit {
    Q_OBJECT

public:
    explicit PLoginEdit(QWidget* parent = nullptr);
    ~PLoginEdit() override;

signals:
    void enterKeyPress();

public slots:
    void slotTextChanged(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
