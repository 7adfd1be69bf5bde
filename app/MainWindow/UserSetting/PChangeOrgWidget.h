#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class PChangeOrgWidget;
}

class PComboBox;
class QPushButton;

// The form of the organisation switch: the user's organisations in a box, the current one selected;
// OK reports the chosen organisation's id. With no organisation there is nothing to choose and OK is off.
class PChangeOrgWidget : public QWidget {
    Q_OBJECT

public:
    // The item-data role the organisation ids are kept under.
    static constexpr int kOrgIdRole = Qt::UserRole + 1;

    explicit PChangeOrgWidget(QWidget* parent);
    ~PChangeOrgWidget() override;

    PComboBox* orgBox() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

signals:
    void sigOK(int orgId);
    void sigNeedClose();

private:
    std::unique_ptr<Ui::PChangeOrgWidget> m_ui;
};
