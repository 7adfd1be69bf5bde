#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace Lyn {

// A label that shows its text, as plain text, shortened at the right to a pixel width (484 when none is
// set), measured in its font at 14 pixels; optionally the full text as a tip on hover, shown as written
// too. GUI thread only.
class ElidedTextLabel : public QLabel {
    Q_OBJECT

public:
    static constexpr int kFontPixelSize = 14;
    static constexpr int kDefaultElidedWidth = 484;

    explicit ElidedTextLabel(QWidget* parent = nullptr);

    void setElidedWidth(int width) { m_elidedWidth = width; }
    void setText(const QString& text);
    void setShowTip(bool show) { m_showTip = show; }
    QString fullText() const { return m_fullText; }
    QFontMetrics fontMeterics() const;

protected:
    void enterEvent(QEvent* event) override;

private:
    QString m_fullText;
    int m_elidedWidth = 0;
    bool m_showTip = false;
};

}  // namespace Lyn
