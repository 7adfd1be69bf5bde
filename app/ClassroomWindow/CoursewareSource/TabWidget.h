#pragma once

#include <QIcon>
#include <QPushButton>

#include "ClassroomWindow/CoursewareSource/CoursewareSourceInfo.h"

namespace Lyn {

class DownloadHelper;

// One source tab of the extension-resource page: a checkable text button with the source's two icons,
// downloaded into the user's cache folder (and taken from there when present). The checked icon shows
// while the tab is checked or hovered.
class TabWidget : public QPushButton {
    Q_OBJECT
public:
    TabWidget(const CoursewareSourceInfo& source, QWidget* parent);
    ~TabWidget() override;

    // The source's address with the current user parameters.
    QString url() const;
    void downloadIcon(const CoursewareSourceInfo& source);
    const CoursewareSourceInfo& source() const { return m_source; }
    QIcon checkedIcon() const { return m_checkedIcon; }
    QIcon normalIcon() const { return m_normalIcon; }

public slots:
    void onDownloadIconFinsihed(const QString& filePath);

protected:
    bool event(QEvent* e) override;
    void checkStateSet() override;

private:
    CoursewareSourceInfo m_source;
    DownloadHelper* m_iconDownloader;
    QIcon m_checkedIcon;
    QIcon m_normalIcon;
};

}  // namespace Lyn
