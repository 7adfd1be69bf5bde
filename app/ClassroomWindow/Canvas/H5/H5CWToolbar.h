/*
 * Declares a page bar that shows the page and total its owner gives it and passes the user's
 * wishes on as three signals.
 */
#pragma once

#include <QFrame>

class QIntValidator;
class QLabel;
class QPushButton;

namespace Lyn {

class CustomLineEdit;

// The H5 courseware's page bar: previous, the page entry, "/" with the total, next.
class H5CWToolbar : public QFrame {
    Q_OBJECT
public:
    explicit H5CWToolbar(QWidget* parent = nullptr);

    // Sets the label and also the range that the page entry accepts.
    void SetTotalPages(int total);
    void SetCurrentPage(int page);
    int totalPages() const { return total_pages_; }
    int currentPage() const { return curr_page_; }

    QPushButton* previousButton() const { return pre_button_; }
    QPushButton* nextButton() const { return next_button_; }
    CustomLineEdit* pageEdit() const { return page_edit_; }
    QLabel* totalLabel() const { return total_label_; }

signals:
    void signal_preClicked();
    void signal_nextClicked();
    // Carries the number typed in the entry; curr_page_ still holds the last page set by the
    // owner.
    void signal_pageChanged(int page);

private:
    int total_pages_ = 0;
    int curr_page_ = 0;
    QPushButton* pre_button_ = nullptr;
    CustomLineEdit* page_edit_ = nullptr;
    QIntValidator* validator_ = nullptr;
    QLabel* total_label_ = nullptr;
    QPushButton* next_button_ = nullptr;
};

}  // namespace Lyn
