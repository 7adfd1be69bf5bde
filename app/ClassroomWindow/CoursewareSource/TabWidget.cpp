/*
 * Shows one courseware source as a checkable button and swaps between two icons as it is checked
 * or hovered. The constructor starts both downloads; each finished file is sorted into the normal
 * or the checked icon, and until then the tab shows its text alone.
 */
#include "ClassroomWindow/CoursewareSource/TabWidget.h"

#include <QEvent>
#include <QPixmap>
#include <QUrl>

#include "ClassroomWindow/CoursewareSource/CoursewareSourceUrlMaker.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/FileUtility.h"
#include "Common/core/PPathManager.h"
#include "Http/Download/DownloadHelper.h"

namespace Lyn {

TabWidget::TabWidget(const CoursewareSourceInfo& source, QWidget* parent)
    : QPushButton(parent), m_source(source), m_iconDownloader(new DownloadHelper(this)) {
    setObjectName(QStringLiteral("CoursewareSourceTabWidget"));
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
    setText(source.name);
    m_iconDownloader->setCoverExisted(false);
    // Connected before downloadIcon() starts, so no finished file can be missed.
    connect(m_iconDownloader, &DownloadHelper::signal_downloadFileSucceed, this, &TabWidget::onDownloadIconFinsihed);
    downloadIcon(source);
}

TabWidget::~TabWidget() = default;

QString TabWidget::url() const {
    return CoursewareSourceUrlMaker::makeSourceCommonUrl(QUrl(m_source.url)).toString();
}

void TabWidget::downloadIcon(const CoursewareSourceInfo& source) {
    for (const QString& address : {source.normal_icon, source.checked_icon}) {
        const QUrl url(address);
        // A source without an icon address is skipped, and the other icon is still fetched.
        if (!url.isValid() || url.isEmpty()) continue;
        const QString name = url.fileName(QUrl::FullyDecoded);
        // The name comes from the service: it must stay a plain name inside the cache folder.
        if (!FileUtility::IsSafeFileName(name)) {
            RUV_LOG_WARNING(QStringLiteral("icon name not usable as a file name, name=%1").arg(name));
            continue;
        }
        const QString local = PPathManager::getInstance()->joinUserCachePath(name);
        m_iconDownloader->DownloadFile(url.toString(QUrl::FullyEncoded), local);
    }
}

void TabWidget::onDownloadIconFinsihed(const QString& filePath) {
    const QPixmap picture(filePath);
    if (picture.isNull()) {
        RUV_LOG_WARNING(QStringLiteral("icon not readable, filePath=%1").arg(filePath));
        return;
    }
    // The reply carries just the path, so the name decides: tab_checked.png becomes the checked
    // icon, tab.png the normal one.
    if (filePath.contains(QLatin1String("checked"), Qt::CaseSensitive)) {
        m_checkedIcon.addPixmap(picture, QIcon::Normal, QIcon::Off);
    } else {
        m_normalIcon.addPixmap(picture, QIcon::Normal, QIcon::Off);
    }
    // If the checked icon arrives first, m_normalIcon is still empty and the button stays without
    // an icon until the normal one comes.
    if (icon().isNull()) setIcon(m_normalIcon);
}

void TabWidget::checkStateSet() {
    QPushButton::checkStateSet();
    setIcon(isChecked() ? m_checkedIcon : m_normalIcon);
}

bool TabWidget::event(QEvent* e) {
    if (e->type() == QEvent::Enter) {
        setIcon(m_checkedIcon);
    } else if (e->type() == QEvent::Leave && !isChecked()) {
        // A checked tab keeps its checked icon when the mouse leaves.
        setIcon(m_normalIcon);
    }
    return QPushButton::event(e);
}

}  // namespace Lyn
