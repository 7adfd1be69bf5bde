#pragma once

#include <QFrame>

class QPushButton;

namespace Lyn {

// The navigation bar's popup menu: clear cache, about, quit account.
class NavMenuWidget : public QFrame {
    Q_OBJECT

public:
    explicit NavMenuWidget(QWidget* parent);

    void setClearCacheBtnEnabled(bool enabled);

    QPushButton* clearCacheButton() const { return m_clearCacheBtn; }
    QPushButton* aboutButton() const { return m_aboutBtn; }
    QPushButton* quitButton() const { return m_quitBtn; }

signals:
    void sigCloseMenu();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* m_clearCacheBtn = nullptr;
    QPushButton* m_aboutBtn = nullptr;
    QPushButton* m_quitBtn = nullptr;
};

}  // namespace Lyn
