#pragma once

#include <QWidget>

class QIntValidator;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Lyn {

// The page bar of the scrolling board: previous and next, the page number, the total and the
// teacher's slide-following switch. Only what the board needs of it is here; the classroom window
// gives it its full look.
class PageToolbarView : public QWidget {
    Q_OBJECT

public:
    explicit PageToolbarView(QWidget* parent = nullptr);

    bool setTotalPage(int total);
    bool setCurrentPage(int page);
    void setSyncSlide(bool sync);
    void setSyncSlideVisible(bool visible);

    int getTotalPage() const { return m_total; }
    int getCurrentPage() const { return m_current; }
    bool isSyncSlide() const { return m_syncSlide; }
    QPushButton* getPreviousButton() const { return m_previous; }
    QPushButton* getNextButton() const { return m_next; }
    QPushButton* getSyncSlideButton() const { return m_sync; }
    QLineEdit* getPageEdit() const { return m_edit; }

signals:
    void currentPageChanged(int page);
    void sigSyncSlideChanged(int syncType);

private:
    void choosePage(int page);

    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QLineEdit* m_edit = nullptr;
    QIntValidator* m_validator = nullptr;
    QLabel* m_totalLabel = nullptr;
    QPushButton* m_sync = nullptr;
    int m_total = 0;
    int m_current = 0;
    bool m_syncSlide = false;
};

}  // namespace Lyn
