/*
 * Builds a bar of buttons and a search box, in two rows at first and in a single lower row after
 * setInClass. The widgets are created once and only moved between layouts, so connections made to
 * them survive the change. Enabled states are set from outside through the setters, which also add
 * the matching icon picture. An event filter on some of the buttons swaps icons on hover and shows
 * the refresh tooltip.
 */
#include "MainWindow/FileSystem/FileSystemOptionWidget.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/CustomEditBox.h"
#include "Common/ui/CustomLineEdit.h"

namespace Lyn {

namespace {

QString picture(const char* name) { return QStringLiteral(":/Image/Content/Filesystem/") + QLatin1String(name); }

void takeAll(QLayout* layout) {
    // Items move up as they are taken, so index 0 is read until the layout is empty. Deleting a
    // widget's item leaves the widget itself alive as a child of the bar, ready for another row.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (!item->widget() && !item->layout()) delete item;  // spacers; widgets and rows stay
        else if (item->widget()) delete item;
    }
}

}  // namespace

FileSystemOptionWidget::FileSystemOptionWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FileSystemOptionWidget"));
    setFixedHeight(kHeight);
    m_uploadBtn = makeButton(picture("icon_icloud_upload.png"), QStringLiteral("  ") + Locale::Text("IDS_UPLOAD"),
                             "FileSystemUploadBtn");
    m_createBtn = makeButton(picture("icon_icould_newfolder.png"), QStringLiteral("  ") + Locale::Text("IDS_NEW"),
                             "FileSystemOptionBtn");
    m_deleteBtn = makeButton(picture("icon_cloud_delete_disable.png"),
                             QStringLiteral("  ") + Locale::Text("IDS_DELETE"), "FileSystemOptionBtn");
    // Starts disabled and hidden; setDeleteBtnEnabledHidden changes both together.
    m_deleteBtn->setEnabled(false);
    m_deleteBtn->hide();
    m_uploadListBtn = makeButton(picture("icon_icloud_upload_black.png"), Locale::Text("IDS_UPLOAD_LIST"),
                                 "UploadFileListBtn");

    m_searchBox = new CustomEditBox(this);
    m_searchBox->setFixedSize(252, 34);
    m_searchBox->setLineEditObjectName(QStringLiteral("FileSystemEditBoxLineEdit"));
    m_searchBox->clearButton()->setObjectName(QStringLiteral("SchEditBoxClearBtn"));
    m_searchBox->searchButton()->setObjectName(QStringLiteral("EditBoxSearchBtn"));
    m_searchBox->searchButton()->setFixedSize(16, 16);
    m_searchBox->setPlaceholderText(Locale::Text("IDS_SEARCH_FILE_NAME"));
    m_searchBox->setDelayTimerInterval(kSearchDelayMs);

    m_refreshBtn = new QPushButton(this);
    m_refreshBtn->setFixedSize(34, 34);
    m_refreshBtn->setObjectName(QStringLiteral("RefreshBtn"));
    m_refreshBtn->setCursor(Qt::PointingHandCursor);

    for (QPushButton* button : {m_createBtn, m_deleteBtn, m_refreshBtn, m_uploadListBtn}) button->installEventFilter(this);

    m_searchRow = new QHBoxLayout;
    m_searchRow->setContentsMargins(0, 0, 0, 0);
    m_searchRow->setSpacing(0);
    m_searchRow->addStretch();
    m_searchRow->addWidget(m_searchBox);
    m_searchRow->addSpacing(14);
    m_searchRow->addWidget(m_refreshBtn);
    m_searchRow->addSpacing(20);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(10);
    m_buttonRow->addWidget(m_uploadBtn);
    m_buttonRow->addWidget(m_createBtn);
    m_buttonRow->addWidget(m_deleteBtn);
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(m_uploadListBtn);
    m_buttonRow->addSpacing(12);

    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);
    m_column->setContentsMargins(20, 0, 0, 0);
    // The heights add up to 3 + 34 + 20 + 28 = 85 of the fixed 102 pixels, and the closing stretch
    // takes the rest.
    m_column->addSpacing(3);
    m_column->addLayout(m_searchRow);
    m_column->addSpacing(20);
    m_column->addLayout(m_buttonRow);
    m_column->addStretch();
}

QPushButton* FileSystemOptionWidget::makeButton(const QString& icon, const QString& text, const char* objectName) {
    auto* button = new QPushButton(QIcon(icon), text, this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(84, 28);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Blocks only upload and new folder; delete, search and refresh keep their state.
void FileSystemOptionWidget::setInoperable() {
    m_uploadBtn->setEnabled(false);
    setCreateBtnEnabled(false);
}

void FileSystemOptionWidget::setOperable() {
    m_uploadBtn->setEnabled(true);
    setCreateBtnEnabled(true);
}

void FileSystemOptionWidget::setCreateBtnEnabled(bool enabled) {
    m_createBtn->setEnabled(enabled);
    // Works on a copy of the current icon and adds the picture for the new state. The hover code
    // replaces the icon by one with a single picture, so the one needed now may be absent.
    QIcon icon = m_createBtn->icon();
    if (enabled) {
        icon.addFile(picture("icon_icould_newfolder.png"), QSize(), QIcon::Normal, QIcon::Off);
    } else {
        icon.addFile(picture("icon_cloud_newdir_disable.png"), QSize(), QIcon::Disabled, QIcon::Off);
    }
    m_createBtn->setIcon(icon);
}

void FileSystemOptionWidget::setDeleteBtnEnabledHidden(bool enabled) {
    // One flag sets both, so the button is never left showing but disabled by this call.
    m_deleteBtn->setVisible(enabled);
    m_deleteBtn->setEnabled(enabled);
    QIcon icon = m_deleteBtn->icon();
    if (enabled) {
        icon.addFile(picture("icon_icould_delete.png"), QSize(), QIcon::Normal, QIcon::Off);
    } else {
        icon.addFile(picture("icon_cloud_delete_disable.png"), QSize(), QIcon::Disabled, QIcon::Off);
    }
    m_deleteBtn->setIcon(icon);
}

void FileSystemOptionWidget::clearFilterEdit() { m_searchBox->clear(); }

// Each call creates another label, so call it once. The label is in no layout; it lies at x 20 to
// 132, over the left part of the search row, which is only stretch.
void FileSystemOptionWidget::setTitle() {
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("FileSystemTitle"));
    title->setFixedSize(112, 28);
    title->move(20, 10);
    // A child created after its parent is already visible stays hidden until it is shown
    // explicitly.
    title->show();
}

void FileSystemOptionWidget::setInClass(int extraSpacing) {
    // The row is null after an earlier call, which makes a repeated call possible.
    if (m_searchRow) takeAll(m_searchRow);
    takeAll(m_buttonRow);
    // The emptied search row goes; the button row is laid out again below.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        // takeAt also releases a nested layout from its parent, which addLayout needs before it
        // can accept the button row again. Spacers return null from layout() and are deleted.
        if (item->layout() != m_buttonRow) delete item;
    }
    // The row was deleted in the loop above, so the pointer must not be kept.
    m_searchRow = nullptr;
    m_uploadListBtn->hide();
    m_searchBox->setFixedSize(180, 28);
    m_searchBox->setLineEditObjectName(QStringLiteral("FileSystemEditBoxLineEditInClass"));

    // With no automatic spacing the gaps are just the ones added below. An extraSpacing of 20
    // gives 10 + 20 = 30 between upload and new folder and 4 + 4 = 8 between search and refresh;
    // zero or less gives 10 and 4.
    m_buttonRow->setSpacing(0);
    m_buttonRow->addWidget(m_uploadBtn);
    m_buttonRow->addSpacing(10);
    if (extraSpacing > 0) m_buttonRow->addSpacing(extraSpacing);
    m_buttonRow->addWidget(m_createBtn);
    m_buttonRow->addSpacing(10);
    m_buttonRow->addWidget(m_deleteBtn);
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(m_searchBox);
    m_buttonRow->addSpacing(4);
    if (extraSpacing > 0) m_buttonRow->addSpacing(4);
    m_buttonRow->addWidget(m_refreshBtn);
    m_buttonRow->addSpacing(14);
    m_column->setContentsMargins(20, 0, 0, 0);
    m_column->addLayout(m_buttonRow);
    // The constructor fixed the height for two rows, so it has to be set again for one.
    setFixedHeight(kInClassHeight);
}

bool FileSystemOptionWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_createBtn || watched == m_deleteBtn) {
        auto* button = static_cast<QPushButton*>(watched);
        const bool create = watched == m_createBtn;
        const QString normal = picture(create ? "icon_icould_newfolder.png" : "icon_icould_delete.png");
        switch (event->type()) {
        case QEvent::Enter: {
            // A new icon rather than an extended copy: it holds this one picture, and those added
            // for other states are gone until a setter adds them again.
            QIcon icon;
            icon.addFile(normal, QSize(), QIcon::Active, QIcon::Off);
            button->setIcon(icon);
            break;
        }
        case QEvent::Leave: {
            QIcon icon;
            icon.addFile(normal, QSize(), QIcon::Normal, QIcon::Off);
            button->setIcon(icon);
            break;
        }
        case QEvent::EnabledChange:
            // Returning true keeps the event from the button's own handler. The other events go on
            // to the base class and then to the button.
            if (!button->isEnabled()) return true;
            break;
        default:
            break;
        }
    } else if (watched == m_refreshBtn) {
        if (event->type() == QEvent::Enter) QToolTip::showText(QCursor::pos(), Locale::Text("IDS_REFRESH_TOOLTIP"));
        if (event->type() == QEvent::Leave) QToolTip::hideText();
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace Lyn
