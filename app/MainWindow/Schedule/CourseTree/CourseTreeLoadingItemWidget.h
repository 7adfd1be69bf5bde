#pragma once

#include <QFrame>

namespace Lyn {

class MovieLabel;

// The last row of the history tree while older pages remain; it turns only while a page is asked for.
// GUI thread only.
class CourseTreeLoadingItemWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kHeight = 60;

    explicit CourseTreeLoadingItemWidget(QWidget* parent = nullptr);

    void startMovie();
    MovieLabel* movieLabel() const { return m_label; }

private:
    MovieLabel* m_label;
};

}  // namespace Lyn
