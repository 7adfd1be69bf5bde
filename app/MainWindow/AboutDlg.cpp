#include "MainWindow/AboutDlg.h"

#include <QEasingCurve>
#include <QFrame>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/ClickableLabel.h"
#include "Common/ui/ToastWidget.h"
#include "update/PVersionInfo.h"

namespace Lyn {

const QPoint AboutDlg::kLogoPos(99, 72);

namespace {
int g_clicksLeft = AboutDlg::kClicks;
// How far the shake swings either way.
constexpr int kShakeOffset = 20;
}  // namespace

int AboutDlg::clicksLeft() { return g_clicksLeft; }

AboutDlg::AboutDlg(QWidget* parent) : MaskLayerDlg(parent) {
    setObjectName(QStringLiteral("AboutDlg"));
    setFixedSize(kWidth, kHeight);
    SetDisplayBtns(CloseBtn);

    auto makeLabel = [this](const char* name, const QString& text) {
        auto* label = new QLabel(text, m_contentFrame);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    QLabel* title = makeLabel("AboutDlgTitle", Locale::Text("IDS_APP_NAME"));
    QLabel* caption = makeLabel("AboutDlgVersion", Locale::Text("IDS_VERSION_NUM"));
    QLabel* version = makeLabel("AboutDlgVersion", PVersionInfo::getAppVerionInfo().baseVersionString());
    QLabel* rights = makeLabel("AboutDlgAuthorize", Locale::Text("IDS_COPYRIGHT"));

    auto* layout = new QVBoxLayout(m_contentFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(165);
    layout->addSpacing(8);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(55);
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    layout->addSpacing(5);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addSpacing(40);
    layout->addWidget(rights, 0, Qt::AlignHCenter);
    layout->addStretch();

    // Outside the layout, so the animations move it freely; made last so it is painted above the labels.
    m_logo = new ClickableLabel(m_contentFrame);
    m_logo->setObjectName(QStringLiteral("AboutDlgIcon"));
    m_logo->setFixedSize(80, 80);
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->move(kLogoPos);
    connect(m_logo, &ClickableLabel::clicked, this, &AboutDlg::onIconClicked);
}

void AboutDlg::showEvent(QShowEvent* event) {
    g_clicksLeft = kClicks;
    m_logo->move(kLogoPos);
    setFocus(Qt::OtherFocusReason);
    MaskLayerDlg::showEvent(event);
}

void AboutDlg::hideEvent(QHideEvent* event) { MaskLayerDlg::hideEvent(event); }

void AboutDlg::onIconClicked() {
    if (g_clicksLeft <= 0) return;
    const int before = g_clicksLeft--;
    auto* animation = new QPropertyAnimation(m_logo, "pos", this);
    animation->setDuration(kAnimationMs);
    const QPoint from = m_logo->pos();
    if (before == 1) {
        animation->setStartValue(from);
        animation->setEndValue(QPoint(from.x(), height() + 10));
        animation->setEasingCurve(QEasingCurve::InBack);
        ToastWidget::Display(this, Locale::Text("IDS_I_FLY_THE_COOP"), kToastMs);
    } else {
        animation->setStartValue(from);
        animation->setKeyValueAt(0.25, QPoint(kLogoPos.x() - kShakeOffset, kLogoPos.y()));
        animation->setKeyValueAt(0.75, QPoint(kLogoPos.x() + kShakeOffset, kLogoPos.y()));
        animation->setEndValue(from);
        animation->setEasingCurve(QEasingCurve::OutQuad);
        if (g_clicksLeft == 1) ToastWidget::Display(this, Locale::Text("IDS_DONT_TOUCH_ME"), kToastMs);
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace Lyn
