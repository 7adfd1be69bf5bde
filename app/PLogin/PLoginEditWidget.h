#pragma once

#include <QFrame>
#include <QString>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRegExpValidator;
class QVBoxLayout;
class PLoginEdit;

// One input row of the login pages: a PLoginEdit with a clear button, an optional show-password
// button and a one-pixel underline that lights up on focus. The phone type keeps the number shown in
// groups of 3, 4 and 4 digits while the user types.
//
// The typing formatter leans on the stock Qt 5.15 QLineEdit and QRegExpValidator: while the edit holds
// digits only the validator refuses a typed non-digit; once the formatter has written a group blank
// the text no longer satisfies the validator, the line control stops refusing and the formatter itself
// removes the stray character. Keep both as they are.
class PLoginEditWidget : public QFrame {
    Q_OBJECT

public:
    enum PEditType : qint32 {
        PEditPhone = 0,
        PEditPassword = 1,
        PEditNewPassword = 2,
    };

    // 11 digits and the two group blanks.
    static constexpr int kPhoneMaxLength = 13;
    static constexpr int kPasswordMaxLength = 32;
    // A mobile number as the service knows it.
    static constexpr int kMobileNumberDigits = 11;

    explicit PLoginEditWidget(QWidget* parent = nullptr);
    ~PLoginEditWidget() override;

    void setEditType(PEditType type);
    void adjustEditType(PEditType type);
    PEditType editType() const { return m_editType; }

    // The text without blanks.
    QString getText() const;
    // The text without blanks and tabs.
    QString getAccount() const;
    // Phone type: shows account (blanks ignored) in 3-4-4 groups and returns the shown text; other
    // types return account and leave the edit alone.
    QString splitAccount(const QString& account);
    void setAccount(const QString& account);
    QString setText(const QString& text);
    QLineEdit* getEdit() const;
    PLoginEdit* loginEdit() const;
    QPushButton* clearButton() const;
    QPushButton* visibleButton() const;
    QLabel* underline() const;

    void setPLoginEditLabelState(bool active);

    // Exactly kMobileNumberDigits digits 0-9.
    static bool isMobileNumber(const QString& number);

signals:
    void sigTextChanged(const QString& txt);

public slots:
    void slotTextChanged(const QString& text);
    void slotTextEdited(const QString& text);
    void slotClearBtnClicked();
    void slotLineEditFocusIn();
    void slotLineEditFocusOut();

private slots:
    void slotVisibleClicked(bool checked);

private:
    struct Form {
        void setupUi(QFrame* form);
        QVBoxLayout* verticalLayout = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        PLoginEdit* lineEdit = nullptr;
        QPushButton* pushButtonClear = nullptr;
        QPushButton* pushButtonVisible = nullptr;
        QLabel* labelLine = nullptr;
    };

    std::unique_ptr<Form> m_form;
    // Until a page sets a type the row is plain: no formatting, no validator.
    PEditType m_editType = static_cast<PEditType>(-1);
    // The phone display as the formatter last wrote it, or as it stood when the edit last gained focus.
    QString m_lastFormatted;
    QRegExpValidator* m_phoneValidator = nullptr;  // child of the row
};
