#include "SupervisionWindow/SupervisionPageSelector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "Common/Log/LogAssert.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"

namespace Lyn {

namespace {

constexpr int kButtonSide = 34;
constexpr int kNumberMinWidth = 78;

QPushButton* pageButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setCursor(Qt::PointingHandCursor);
    button->setEnabled(false);
    return button;
}

}  // namespace

SupervisionPageSelector::SupervisionPageSelector(SupervisionCourseManager* manager, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("SupervisionPageSelector"));
    m_prev = pageButton(QStringLiteral("SupervisionPageSelector_prev"), this);
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("SupervisionPageSelector_number"));
    m_number->setTextFormat(Qt::RichText);
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setMinimumWidth(kNumberMinWidth);
    QFont font = m_number->font();
    font.setPixelSize(14);
    m_number->setFont(font);
    m_next = pageButton(QStringLiteral("SupervisionPageSelector_next"), this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_prev);
    row->addWidget(m_number);
    row->addWidget(m_next);

    setRichText();
    createConnections(manager);
    adjustSize();
}

void SupervisionPageSelector::createConnections(SupervisionCourseManager* manager) {
    connect(m_prev, &QPushButton::clicked, this, &SupervisionPageSelector::onPrevBtnClicked);
    connect(m_next, &QPushButton::clicked, this, &SupervisionPageSelector::onNextBtnClicked);
    if (!manager) return;
    connect(manager, &SupervisionPageManager::pageMateUpdated, this,
            [this](int currentPage, int totalPage, const QList<Lyn::SupervisionCourseInfo>&) {
                updatePageSelector(currentPage, totalPage);
            });
    connect(manager, &SupervisionPageManager::pageCountIncreased, this,
            [this](int total) { updatePageSelector(m_currentPage, total); });
}

bool SupervisionPageSelector::indexInRange() const {
    if (m_totalPage <= 0) return m_currentPage == 0;
    return m_currentPage >= 0 && m_currentPage < m_totalPage;
}

void SupervisionPageSelector::onPrevBtnClicked() {
    --m_currentPage;
    qLogAssertImpl(indexInRange(), QStringLiteral("SupervisionPageSelector: error on onPrevBtnClicked"));
    setRichText();
    setBtnState();
    emit previousPage();
}

void SupervisionPageSelector::onNextBtnClicked() {
    ++m_currentPage;
    qLogAssertImpl(indexInRange(), QStringLiteral("SupervisionPageSelector: error on onNextBtnClicked"));
    setRichText();
    setBtnState();
    emit nextPage();
}

void SupervisionPageSelector::updatePageSelector(int currentPage, int totalPage) {
    m_currentPage = currentPage;
    m_totalPage = totalPage;
    qLogAssertImpl(indexInRange(), QStringLiteral("updatePageSelector: error page"));
    setRichText();
    setBtnState();
}

void SupervisionPageSelector::setRichText() {
    const int shown = m_totalPage > 0 ? m_currentPage + 1 : m_currentPage;
    m_number->setText(QStringLiteral("<font color=\"white\">%1</font><font color=\"#4A5059\">/ %2</font>")
                          .arg(shown)
                          .arg(m_totalPage));
}

void SupervisionPageSelector::setBtnState() {
    m_next->setEnabled(m_currentPage < m_totalPage - 1);
    m_prev->setEnabled(m_currentPage > 0);
}

}  // namespace Lyn
