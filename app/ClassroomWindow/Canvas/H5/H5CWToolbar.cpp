/*
 * Lays out a fixed-size page bar and turns its clicks and the Return key into signals. It moves no
 * page itself: the owner acts on a signal and later calls the two setters, so a typed number stays
 * in the entry until then.
 */
#include "ClassroomWindow/Canvas/H5/H5CWToolbar.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>

#include "Common/ui/CustomLineEdit.h"

namespace Lyn {

H5CWToolbar::H5CWToolbar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PPTToolbarView"));
    setFixedSize(190, 40);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Arrows as text: the skin has no pictures for this bar.
    pre_button_ = new QPushButton(QStringLiteral("<"), this);
    pre_button_->setObjectName(QStringLiteral("PPTToolbarBtnPre"));
    pre_button_->setFixedSize(24, 24);
    page_edit_ = new CustomLineEdit(this);
    page_edit_->setObjectName(QStringLiteral("PPTToolbarEdit"));
    page_edit_->setFixedSize(30, 24);
    page_edit_->setAlignment(Qt::AlignCenter);
    page_edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    validator_ = new QIntValidator(this);
    page_edit_->setValidator(validator_);
    total_label_ = new QLabel(QStringLiteral("/0"), this);
    total_label_->setObjectName(QStringLiteral("PPTToolbarLabel"));
    total_label_->setFixedSize(25, 20);
    next_button_ = new QPushButton(QStringLiteral(">"), this);
    next_button_->setObjectName(QStringLiteral("PPTToolbarBtnNext"));
    next_button_->setFixedSize(24, 24);

    // The widgets and gaps take 24+20+30+4+25+20+24 = 147 of the 190 pixels; the two stretches
    // share the other 43.
    layout->addStretch();
    layout->addWidget(pre_button_);
    layout->addSpacing(20);
    layout->addWidget(page_edit_);
    layout->addSpacing(4);
    layout->addWidget(total_label_);
    layout->addSpacing(20);
    layout->addWidget(next_button_);
    layout->addStretch();

    connect(pre_button_, &QPushButton::clicked, this, &H5CWToolbar::signal_preClicked);
    connect(next_button_, &QPushButton::clicked, this, &H5CWToolbar::signal_nextClicked);
    // QLineEdit emits returnPressed only for text the validator accepts: with 12 pages, a typed 0
    // or 15 sends nothing.
    connect(page_edit_, &QLineEdit::returnPressed, this,
            [this] { emit signal_pageChanged(page_edit_->text().toInt()); });
}

void H5CWToolbar::SetTotalPages(int total) {
    total_pages_ = total;
    total_label_->setText(QStringLiteral("/") + QString::number(total));
    // A total of 0 gives the range 1 to 0, which no number meets, so Return sends nothing until a
    // real total comes.
    validator_->setRange(1, total);
}

void H5CWToolbar::SetCurrentPage(int page) {
    curr_page_ = page;
    // setText does not emit returnPressed, so showing a reported page never asks for a page
    // change.
    page_edit_->setText(QString::number(page));
}

}  // namespace Lyn
