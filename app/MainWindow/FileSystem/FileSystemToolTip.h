#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace Lyn {

// The headline of a failed conversion: the failed slide for codes above 1000, else slides or any file.
QString transFailedTitleText(int transResultCode, const QString& fileName);
// The usual reasons of a failed conversion, starting with two line breaks to stand apart from the headline.
QString transFailedReasonText();

// The bubble beside a failed row of a cloud file table: headline and reasons, arrow at its left.
class FileSystemToolTip : public QFrame {
    Q_OBJECT

public:
    static constexpr int kArrowWidth = 10;
    static constexpr int kArrowHeight = 138;
    static constexpr int kContentWidth = 300;
    static constexpr int kContentHeight = 286;

    explicit FileSystemToolTip(QWidget* parent = nullptr);

    void setTextWithTransResult(int transResultCode, const QString& fileName);
    QLabel* messageLabel() const { return m_msg; }

private:
    QLabel* m_msg = nullptr;
};

}  // namespace Lyn
