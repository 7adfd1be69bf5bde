/*
 * Shows one centred icon above one text label for the two states of a table; each show method
 * picks the icon through an object name and sets the matching text, while showing, placing and
 * raising the panel is left to its owner.
 */
#include "MainWindow/FileSystem/FileSystemTableMsgWidget.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "Base/Locale.h"

namespace Lyn {

FileSystemTableMsgWidget::FileSystemTableMsgWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FileSystemTableMsgWidget"));
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_msg = new QLabel(this);
    m_msg->setObjectName(QStringLiteral("FileSystemTableMsgWidget_msg"));
    m_msg->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_msg, 0, Qt::AlignHCenter);
    layout->addStretch();
}

// Style rules that match on the object name are applied when a widget is polished, so the label is
// unpolished and polished again; a bare rename would keep the former picture.
void FileSystemTableMsgWidget::setIconName(const QString& name) {
    m_icon->setObjectName(name);
    m_icon->style()->unpolish(m_icon);
    m_icon->style()->polish(m_icon);
}

void FileSystemTableMsgWidget::showEmptyMsg() {
    setIconName(QStringLiteral("FileSystemTableMsgWidget_emptyIcon"));
    m_msg->setText(Locale::Text("IDS_EMPTY_FOLDER"));
}

void FileSystemTableMsgWidget::showNetErrorMsg() {
    setIconName(QStringLiteral("FileSystemTableMsgWidget_errorIcon"));
    m_msg->setText(Locale::Text("IDS_FS_LOAD_FAILED"));
}

}  // namespace Lyn
