#pragma once

#include <QWidget>
#include <memory>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;

// The title row of the three input pages: the page's title picture and, on the two login pages, a
// button that switches to the other one. The skin picks both pictures by the object names
// setCurTabType gives the two widgets.
class PLoginTabWidget : public QWidget {
    Q_OBJECT

public:
    enum PLoginTabType : qint32 {
        PLoginTabVerify = 0,
        PLoginTabAccount = 1,
        PLoginTabResetPwd = 2,
    };

    explicit PLoginTabWidget(QWidget* parent = nullptr);
    ~PLoginTabWidget() override;

    // Once per page, before the skin first styles the row. Any value but 0 and 2 is taken as 1.
    void setCurTabType(PLoginTabType type);

    QLabel* currentPageLabel() const;
    QPushButton* nextPageButton() const;

signals:
    void sigChangeLoginTab();

private:
    struct Form {
        void setupUi(QWidget* form);
        QHBoxLayout* horizontalLayout = nullptr;
        QLabel* labelCurrPage = nullptr;
        QSpacerItem* horizontalSpacer = nullptr;
        QPushButton* pushButtonlNextPage = nullptr;
    };
    Form m_form;
};
