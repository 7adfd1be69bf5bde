#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

namespace {

bool isTeacher() { return ZoneFrameWrapper::GetInstance()->IsSelfTeacher(); }

}  // namespace

PageToolbarView::PageToolbarView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PageToolbarView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(4);
    m_previous = new QPushButton(QStringLiteral("<"), this);
    m_previous->setObjectName(QStringLiteral("PagePrevious"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("PageEdit"));
    m_edit->setFixedWidth(36);
    m_edit->setAlignment(Qt::AlignCenter);
    m_validator = new QIntValidator(1, 1, m_edit);
    m_edit->setValidator(m_validator);
    m_totalLabel = new QLabel(this);
    m_totalLabel->setObjectName(QStringLiteral("PageTotal"));
    m_totalLabel->setTextFormat(Qt::PlainText);
    m_next = new QPushButton(QStringLiteral(">"), this);
    m_next->setObjectName(QStringLiteral("PageNext"));
    m_sync = new QPushButton(this);
    m_sync->setObjectName(QStringLiteral("PageSyncSlide"));
    m_sync->setCheckable(true);
    m_sync->hide();
    layout->addWidget(m_previous);
    layout->addWidget(m_edit);
    layout->addWidget(m_totalLabel);
    layout->addWidget(m_next);
    layout->addWidget(m_sync);
    adjustSize();

    connect(m_previous, &QPushButton::clicked, this, [this]() { choosePage(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this]() { choosePage(m_current + 1); });
    connect(m_edit, &QLineEdit::editingFinished, this, [this]() {
        bool ok = false;
        const int page = m_edit->text().toInt(&ok);
        if (ok) {
            choosePage(page);
        } else {
            m_edit->setText(QString::number(m_current));
        }
    });
    connect(m_sync, &QPushButton::clicked, this, [this]() {
        if (!isTeacher()) return;
        setSyncSlide(!m_syncSlide);
        emit sigSyncSlideChanged(m_syncSlide ? 1 : 0);
    });
}

void PageToolbarView::choosePage(int page) {
    if (setCurrentPage(page)) emit currentPageChanged(page);
}

bool PageToolbarView::setTotalPage(int total) {
    if (total < 1 || total == m_total) return false;
    m_total = total;
    m_totalLabel->setText(QStringLiteral("/") + QString::number(total));
    m_validator->setRange(1, total);
    return true;
}

bool PageToolbarView::setCurrentPage(int page) {
    if (page < 1 || page > m_total || page == m_current) return false;
    m_current = page;
    m_edit->setText(QString::number(page));
    m_previous->setEnabled(page != 1);
    m_next->setEnabled(page != m_total);
    return true;
}

void PageToolbarView::setSyncSlide(bool sync) {
    if (!isTeacher()) return;
    m_syncSlide = sync;
    m_sync->setChecked(sync);
    m_sync->setProperty("syncSlide", sync);
}

void PageToolbarView::setSyncSlideVisible(bool visible) { m_sync->setVisible(visible && isTeacher()); }

}  // namespace Lyn
