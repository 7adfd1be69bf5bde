#pragma once

#include <QFrame>
#include <QString>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QTimer;
class PLoginEdit;

// The SMS-code row: a four-digit code edit, a clear button and the fetch-code button with its
// countdown. The row sends nothing itself: a click only emits sigFetchMsgCode and the page decides.
class PLoginVerifyEditWidget : public QFrame {
    Q_OBJECT

public:
    // One countdown step and the number of steps before the button is enabled again.
    static constexpr int kCountdownIntervalMs = 1000;
    static constexpr int kCountdownSeconds = 60;

    explicit PLoginVerifyEditWidget(QWidget* parent = nullptr);
    ~PLoginVerifyEditWidget() override;

    QLineEdit* getEdit() const;
    PLoginEdit* loginEdit() const;
    QPushButton* verifyButton() const;
    QPushButton* clearButton() const;

    void startTimer();
    void stopTimer();
    void setVerifyEnabled(bool enabled);
    void setVerifyBtnEnabledForRemaining(bool enabled);
    // The countdown timer, made on the first call.
    QTimer* getTimer();
    bool isCounting() const;
    int remainingSeconds() const { return m_remaining; }

    // Tests run the countdown faster; the defaults are the real values. Takes effect at the next stop
    // or start.
    void setCountdown(int intervalMs, int seconds);

signals:
    void sigFetchMsgCode();
    void sigTextChanged(const QString& txt);
    void sigFocusIn();
    void sigFocusOut();

public slots:
    void slotTextChanged(const QString& text);
    void slotTextEdited(const QString& text);
    void slotClearBtnClicked();
    void slotFetchMsgCode();
    void slotLineEditFocusIn();
    void slotLineEditFocusOut();
    void slotTimeout();

private:
    struct Form {
        void setupUi(QFrame* form);
        QHBoxLayout* horizontalLayout = nullptr;
        PLoginEdit* lineEditVerifyCode = nullptr;
        QPushButton* pushButtonClear = nullptr;
        QLabel* labelSpliter = nullptr;
        QSpacerItem* horizontalSpacer = nullptr;
        QPushButton* pushButtonVerify = nullptr;
    };

    void setCodeRowState(const char* state);

    QTimer* m_timer = nullptr;  // child of the row
    int m_remaining = kCountdownSeconds;
    std::unique_ptr<Form> m_form;
    int m_intervalMs = kCountdownIntervalMs;
    int m_seconds = kCountdownSeconds;
};
