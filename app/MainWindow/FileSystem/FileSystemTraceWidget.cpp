/*
 * Shows the current folder as a row of buttons, one for the root and one per level, with a file
 * count at the right. setPath() rebuilds the whole row and the list of level names behind it; each
 * button carries its level number, from which a click builds the path again. A click only emits
 * pathChanged, and the row changes when the owner answers with setPath().
 */
#include "MainWindow/FileSystem/FileSystemTraceWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

#include "Base/Locale.h"
#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {

// Which level a button stands for: the root is -1. Two levels of one name stay apart.
const char* const kLevelProperty = "traceLevel";

}  // namespace

FileSystemTraceWidget::FileSystemTraceWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FileSystemTraceWidget"));
    setFixedHeight(kHeight);
    m_traceRow = new QHBoxLayout;
    m_traceRow->setContentsMargins(0, 0, 0, 0);
    m_traceRow->setSpacing(0);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("FileSystemTrace_count"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_traceRow);
    layout->addStretch(1);
    layout->addWidget(m_count);
    layout->addSpacing(20);
}

void FileSystemTraceWidget::setNoneSelected(int count) {
    m_count->setText(Locale::Text("IDS_FILE_COUNT_TIP").arg(count));
}

// A count of 0 leaves the label as it is; the text for that state needs the total number of files,
// which setNoneSelected() receives.
void FileSystemTraceWidget::onSelectedCountChanged(int count) {
    if (count > 0) m_count->setText(Locale::Text("IDS_SELECT_FILE_COUNT_TIP").arg(count));
}

// Empties the row together with the level names, which must match the buttons. A click can lead
// back here through pathChanged and setPath(), so the buttons are deleted later and not while one
// of them is still sending its signal; losing the parent takes them off the screen at once.
void FileSystemTraceWidget::clear() {
    while (QLayoutItem* item = m_traceRow->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    m_trail.clear();
}

QList<QPushButton*> FileSystemTraceWidget::traceButtons() const {
    QList<QPushButton*> buttons;
    for (int i = 0; i < m_traceRow->count(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(m_traceRow->itemAt(i)->widget())) buttons << button;
    }
    return buttons;
}

void FileSystemTraceWidget::setPath(const QString& path) {
    if (path == m_curPath) return;
    m_curPath = path;
    relayout(path);
}

// For "/a/b/" the row becomes root, a, b, with b as the last level; empty parts from doubled or
// trailing slashes are dropped. At "/" the root button is disabled, and a path without a leading
// slash shows the root alone.
void FileSystemTraceWidget::relayout(const QString& path) {
    clear();
    QPushButton* root = createRootBtn();
    if (path == QLatin1String("/")) {
        root->setEnabled(false);
    } else if (path.startsWith(QLatin1Char('/'))) {
        const QStringList parts = path.mid(1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (int i = 0; i < parts.size(); ++i) addTrace(parts.at(i), i == parts.size() - 1);
    }
    m_traceRow->addStretch(1);
}

QPushButton* FileSystemTraceWidget::createRootBtn() {
    auto* button = new QPushButton(Locale::Text("IDS_ALL_FILES"), this);
    button->setFlat(true);
    button->setObjectName(QStringLiteral("FileSystemTrace_trace"));
    button->setMaximumWidth(48);
    button->setCursor(Qt::PointingHandCursor);
    // Makes the layout use the full widget rectangle instead of the one the style reports, so the
    // spacing comes out as given.
    button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    button->setProperty(kLevelProperty, -1);
    m_traceRow->addSpacing(20);
    m_traceRow->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, button] { slotTraceBtnClicked(button); });
    return button;
}

void FileSystemTraceWidget::addTrace(const QString& name, bool isLast) {
    auto* arrow = new QLabel(this);
    arrow->setFixedSize(10, 10);
    arrow->setObjectName(QStringLiteral("FileSystemTrace_arrow"));
    arrow->setFocusPolicy(Qt::NoFocus);
    auto* button = new QPushButton(name, this);
    button->setFlat(true);
    button->setObjectName(QStringLiteral("FileSystemTrace_trace"));
    button->setCursor(Qt::PointingHandCursor);
    button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    // The list size before the append is the index this name is about to get, so the first folder
    // below the root is level 0.
    button->setProperty(kLevelProperty, m_trail.size());
    m_trail.append(name);
    m_traceRow->addSpacing(3);
    m_traceRow->addWidget(arrow);
    m_traceRow->addSpacing(3);
    m_traceRow->addWidget(button);
    if (isLast) {
        // The last level is the folder already shown, so it is greyed and gets no click handler.
        button->setEnabled(false);
        button->setStyleSheet(QStringLiteral("color:%1;").arg(RORirode::getStyleColor(QStringLiteral("#999999"))));
    } else {
        connect(button, &QPushButton::clicked, this, [this, button] { slotTraceBtnClicked(button); });
    }
}

// Joins the names up to and including the level, with a slash at the end: for the names a, b, c,
// level 1 gives "/a/b/". A level past the end gives the full path.
QString FileSystemTraceWidget::mkPath(int level) const {
    QString path = QStringLiteral("/");
    for (int i = 0; i <= level && i < m_trail.size(); ++i) path += m_trail.at(i) + QLatin1Char('/');
    return path;
}

void FileSystemTraceWidget::slotTraceBtnClicked(QPushButton* button) {
    // By the button's own level, not its text: a folder may be named like the root or like another level.
    const int level = button->property(kLevelProperty).toInt();
    emit pathChanged(level < 0 ? QStringLiteral("/") : mkPath(level));
}

}  // namespace Lyn
