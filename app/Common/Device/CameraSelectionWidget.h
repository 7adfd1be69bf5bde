#pragma once

#include <QFrame>

class QComboBox;

namespace Lyn {

// The camera picker of the device pop-up: only the list (no volume, no test).
class CameraSelectionWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kToastMs = 3000;

    explicit CameraSelectionWidget(QWidget* parent);

    void refreshDevice();
    void onDeviceChanged(const QString& text);

    QComboBox* deviceList() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_list = nullptr;
    bool m_refreshing = false;
};

}  // namespace Lyn
