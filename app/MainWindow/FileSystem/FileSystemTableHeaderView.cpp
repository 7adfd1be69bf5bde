/*
 * Places a check box inside a table header by laying a container widget over the first section and
 * moving it whenever that section is resized.
 */
#include "MainWindow/FileSystem/FileSystemTableHeaderView.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace Lyn {

FileSystemTableHeaderView::FileSystemTableHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("FileSystemWidget_Header"));
    m_container = new QWidget(this);
    checkAllBox = new QCheckBox(m_container);
    checkAllBox->setObjectName(QStringLiteral("CommonCheckBox"));
    auto* layout = new QHBoxLayout(m_container);
    // The margin of 20 equals the offset in FileSystemTableDelegate::getCheckRect, which lines
    // this box up with those in the rows.
    layout->setContentsMargins(kBoxLeftMargin, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(checkAllBox);
    layout->addStretch();
    connect(this, &QHeaderView::sectionResized, this, &FileSystemTableHeaderView::onSectionResized);
}

void FileSystemTableHeaderView::onSectionResized(int logicalIndex, int, int newSize) {
    if (logicalIndex != 0) return;
    m_container->setGeometry(sectionViewportPosition(0), 0, newSize, sizeHint().height());
}

}  // namespace Lyn
