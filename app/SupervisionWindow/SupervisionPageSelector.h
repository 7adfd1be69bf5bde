#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace Lyn {

class SupervisionCourseManager;

// Previous button, "page / pages" and next button at the supervision window's top right. It follows the
// page numbers the course pages announce and asks for the page before or after; a click moves its own
// index first and the manager's through the signal, so both stay in step. GUI thread only.
class SupervisionPageSelector : public QFrame {
    Q_OBJECT

public:
    SupervisionPageSelector(SupervisionCourseManager* manager, QWidget* parent = nullptr);

    int totalPage() const { return m_totalPage; }
    int currentPage() const { return m_currentPage; }
    QLabel* numberLabel() const { return m_number; }
    QPushButton* prevButton() const { return m_prev; }
    QPushButton* nextButton() const { return m_next; }

signals:
    void previousPage();
    void nextPage();

public slots:
    void onPrevBtnClicked();
    void onNextBtnClicked();
    void updatePageSelector(int currentPage, int totalPage);

private:
    void setRichText();
    void setBtnState();
    void createConnections(SupervisionCourseManager* manager);
    // The page index lies on a page: 0 <= index < total (no page at all: index 0).
    bool indexInRange() const;

    int m_totalPage = 0;
    int m_currentPage = 0;
    QLabel* m_number = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
};

}  // namespace Lyn
