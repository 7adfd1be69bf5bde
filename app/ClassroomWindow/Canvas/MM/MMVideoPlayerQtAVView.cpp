#include "ClassroomWindow/Canvas/MM/MMVideoPlayerQtAVView.h"

#include <QLabel>

#include "Common/Log/RuvLog.h"

namespace Lyn {

MMVideoPlayerQtAVView::MMVideoPlayerQtAVView(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : CoursewareBaseWidget(mode, info, parent), m_title(new QLabel(this)) {
    m_title->setObjectName(QStringLiteral("CoursewareTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setText(title_);
    SetContentWidget(m_title);
    tryOpenCacheFile();
}

MMVideoPlayerQtAVView::~MMVideoPlayerQtAVView() = default;

void MMVideoPlayerQtAVView::OnCacheMiss() {
    const QString url = cw_info_.converted_file_url.isEmpty() ? cw_info_.original_file_url : cw_info_.converted_file_url;
    if (url.isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("no file to open for cw id=%1").arg(cw_info_.id));
        return;
    }
    DownloadFile(url);
}

void MMVideoPlayerQtAVView::OpenFileOnDownloadSucceed(const QString& path) {
    m_openedFile = path;
    CoursewareBaseWidget::OpenFileOnDownloadSucceed(path);
}

}  // namespace Lyn
