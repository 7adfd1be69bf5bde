#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QLabel;
class QMovie;

namespace Lyn {

class MovieLabel;

// Covers a courseware view while its cloud file is being converted, or says that the conversion failed
// with the usual reasons.
class ConvertingPanel : public QFrame {
    Q_OBJECT

public:
    enum ConvertState { Converting = 0, ConvertFailed = 2 };

    static constexpr int kAnimationSize = 48;
    static constexpr int kSpacing = 50;

    explicit ConvertingPanel(QWidget* parent = nullptr);

    // Every value other than 0 shows the failed look.
    void SetConvertState(ConvertState state);

    QLabel* animationLabel() const;
    QLabel* tipLabel() const { return m_tip; }
    QLabel* detailLabel() const { return m_detail; }
    QMovie* animation() const { return m_movie; }

private:
    MovieLabel* m_animationLabel = nullptr;
    QLabel* m_tip = nullptr;
    QLabel* m_detail = nullptr;
    QMovie* m_movie = nullptr;
};

}  // namespace Lyn
