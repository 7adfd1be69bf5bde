#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <QVector>

#include "ClassroomWindow/CoursewareSource/CoursewareSourceInfo.h"
#include "Common/ui/ShadowDlg.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace Lyn {

class CoursewareHostConfig;
class CoursewareSourceTabBar;
class CustomWebEngineView;
class FileItem;
class FileSystemHttpHelper;
class FileSystemTableView;
class FileSystemWidget;
struct FSGetFileResponse;
class WebEngineJsContext;

// The courseware source panel over the classroom canvas: the cloud file page of the user's file space,
// and the extension-resource page with a tab per courseware source above a web view of the chosen site.
// A cloud file that may be opened goes to the canvas as fileSelected, a web courseware the site reports
// as webCoursewareSelected. The site's messages are outside input: only the chosen source's own pages
// may report one, and only an http(s) address is opened. Deletes itself when it closes.
class CoursewareSourceWidget : public ShadowDlg {
    Q_OBJECT
public:
    static constexpr int kWidth = 730;
    static constexpr int kHeight = 550;
    static constexpr int kToastMs = 3000;

    explicit CoursewareSourceWidget(QWidget* parent);
    ~CoursewareSourceWidget() override;

    CustomWebEngineView* webView();
    void openWebCourseware(const QString& url, const QString& courseName, int gameType);
    void onOpenCoursewareSucceed();
    void onOpenCoursewareFailed();
    void onFileSelected(const FileItem* item);
    void setWebSourceEnabled();

    // The web courseware a page message asks for, checked against the page's address: false when the
    // message opens nothing (not from the chosen source's origin, not JSON, no http(s) address).
    static bool readSourceMessage(const QString& json, const QUrl& pageUrl, const QUrl& sourceUrl, QString* url,
                                  QString* courseName, int* gameType);

    FileSystemWidget* cloudPage() const { return m_cloudPage; }
    CoursewareSourceTabBar* tabBar() const { return m_tabBar; }
    CoursewareHostConfig* hostConfig() const { return m_hostConfig; }
    QPushButton* leftTab() const { return m_leftTab; }
    QPushButton* rightTab() const { return m_rightTab; }
    QLabel* noResourcesPicture() const { return m_noResources; }
    QStackedLayout* pagesStack() const { return m_pages; }
    QUrl currentSourceUrl() const { return m_currentSourceUrl; }

signals:
    void webCoursewareSelected(const QString& url, const QString& courseName, int gameType);
    void fileSelected(const Lyn::FileItem* item);

public slots:
    void onIndexChanged(int id, bool checked);
    void onConfigUpdated(const QVector<Lyn::CoursewareSourceInfo>& sources);
    void onTabClicked(const QString& url);
    void onSourceUrlRecived(const QString& json);
    void slotFileSelected(const QModelIndex& index, Lyn::FileSystemTableView* curview);
    void slotFetchFileDone(QSharedPointer<Lyn::FSGetFileResponse> fileResp);
    void slotViewMouseMove(QPoint p);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void toast(const char* key);

    FileSystemWidget* m_cloudPage;
    QPointer<CustomWebEngineView> m_webView;
    QStackedLayout* m_pages;
    QPushButton* m_leftTab;
    QPushButton* m_rightTab;
    FileSystemHttpHelper* m_fileService;
    CoursewareHostConfig* m_hostConfig;
    CoursewareSourceTabBar* m_tabBar;
    QLabel* m_noResources;
    QButtonGroup* m_topTabs;
    QStackedLayout* m_webArea;
    QUrl m_currentSourceUrl;
    WebEngineJsContext* m_context = nullptr;
};

}  // namespace Lyn
