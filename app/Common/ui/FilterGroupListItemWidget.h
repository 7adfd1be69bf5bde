#pragma once

#include <QWidget>

#include "Common/ui/RuvFilter.h"

class QCheckBox;
class QLabel;

namespace Lyn {

// One row of the filter check-list: a check box and the value's text. A ticked or hovered row is grey.
class FilterGroupListItemWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 26;

    FilterGroupListItemWidget(RuvFilter::ItemType type, const RuvFilter::Data& data, QWidget* parent = nullptr);

    void reset();
    // Ticks or unticks without reporting it (sigCheckedChanged is for the user's clicks).
    void setChecked(bool checked);
    bool getChecked() const;
    RuvFilter::ItemType itemType() const { return m_type; }
    RuvFilter::Data itemData() const { return m_data; }
    bool isHovered() const { return m_hover; }
    void updateStyle();

    QCheckBox* checkBox() const { return m_checkBox; }
    QLabel* label() const { return m_label; }

signals:
    void sigCheckedChanged(int type, bool checked);

public slots:
    void onCheckedChanged(bool checked);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    RuvFilter::ItemType m_type;
    RuvFilter::Data m_data;
    bool m_hover = false;
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_label = nullptr;
};

}  // namespace Lyn
