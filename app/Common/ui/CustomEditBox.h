#pragma once

#include <QFrame>

class QPushButton;
class QTimer;

namespace Lyn {

class CustomLineEdit;

// The search box: a line edit with a search icon, a clear button, an optional go button, a debounced
// text-edited signal, an Enter policy and a focus look driven by the "state" property.
class CustomEditBox : public QFrame {
    Q_OBJECT
public:
    CustomEditBox(bool blockInputMethod, QWidget* parent = nullptr);
    explicit CustomEditBox(QWidget* parent = nullptr);
    ~CustomEditBox() override;

    QString GetCurrText() const;
    void SetCurrText(const QString& text);
    void setPlaceholderText(const QString& text);
    void clear();
    void selectAll();
    void setFocus();
    void setEnterKeyEnabled(bool enabled) { m_enterEnabled = enabled; }
    // Edits are reported once the user has paused this long; without a call every edit is reported.
    void setDelayTimerInterval(int ms);
    void setRegExpValidator(const QString& pattern);
    void setEasyMode();
    void setLineEditObjectName(const QString& name);

    CustomLineEdit* lineEdit() const { return m_lineEdit; }
    QPushButton* searchButton() const { return m_searchBtn; }
    QPushButton* clearButton() const { return m_clearBtn; }
    QPushButton* goButton() const { return m_goBtn; }

signals:
    void signal_search();
    void signal_textEdited(const QString& text);
    void enterKeyPressed();
    void focusIn();
    void focusOut();

public slots:
    void slotTextChanged(const QString& txt);
    void slotTextEdited(const QString& txt);
    void slotClearBtnClicked();
    void lineEditFocusIn();
    void lineEditFocusOut();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void adjustBtnPos();
    void repolishLineEdit();

    CustomLineEdit* m_lineEdit = nullptr;
    QPushButton* m_searchBtn = nullptr;
    QPushButton* m_clearBtn = nullptr;
    QPushButton* m_goBtn = nullptr;
    bool m_enterEnabled = true;
    QTimer* m_delayTimer = nullptr;

private:
    void Init(bool blockInputMethod);
};

}  // namespace Lyn
