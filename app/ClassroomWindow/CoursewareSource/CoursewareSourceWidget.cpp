/*
 * Builds a fixed-size dialog with two stacked pages and turns the user's pick into one signal. On
 * the cloud page a row click opens a folder, checks the file directly, or first fetches its
 * current record and then checks it; an accepted file goes out as fileSelected and the dialog
 * closes. On the extension page the host configuration fills the tab bar, a tab click loads its
 * site into a web view created on demand, and messages from that site are checked before
 * webCoursewareSelected goes out. m_currentSourceUrl ties the two halves of that second path
 * together: it is set by the tab click and read when a message arrives.
 */
#include "ClassroomWindow/CoursewareSource/CoursewareSourceWidget.h"

#include <parlo/IZoneFrame.h>
#include <parlo/UserInfo.h>

#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEnginePage.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/CoursewareSource/CoursewareHostConfig.h"
#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceTabBar.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceUrlMaker.h"
#include "Common/Log/RuvLog.h"
#include "Common/WebCourseInfoMsg.h"
#include "Common/WebEngineJsContext.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/ToastWidget.h"
#include "Http/FileSystem/FSGetFileResponse.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/FileSystem/FileItem.h"
#include "MainWindow/FileSystem/FileSystemTableView.h"
#include "MainWindow/FileSystem/FileSystemWidget.h"

namespace Lyn {

namespace {

constexpr int kTabWidth = 90;
constexpr int kTabHeight = 24;
constexpr int kTabsX = 278;
constexpr int kTabsY = 11;
constexpr int kElidedNameWidth = 200;
constexpr uint32_t kTeacher = 9;
const QString kNoResourcesPicture = QStringLiteral(":/Image/Common/no_resources.png");
const QString kCourseIdKey = QStringLiteral("courseid");

QPushButton* makeTopTab(QWidget* parent, const char* objectName, const char* textKey) {
    auto* tab = new QPushButton(Locale::Text(textKey), parent);
    tab->setObjectName(QString::fromLatin1(objectName));
    tab->setFixedSize(kTabWidth, kTabHeight);
    tab->setCheckable(true);
    tab->setCursor(Qt::PointingHandCursor);
    return tab;
}

}  // namespace

CoursewareSourceWidget::CoursewareSourceWidget(QWidget* parent)
    : ShadowDlg(parent),
      m_cloudPage(new FileSystemWidget(this)),
      m_pages(new QStackedLayout),
      m_fileService(new FileSystemHttpHelper(this)),
      m_hostConfig(new CoursewareHostConfig(this)),
      m_tabBar(new CoursewareSourceTabBar(this)),
      m_noResources(new QLabel(this)),
      m_topTabs(new QButtonGroup(this)),
      m_webArea(new QStackedLayout) {
    setObjectName(QStringLiteral("CoursewareSourceWidget"));
    // close() therefore ends the object's life: create it with new, and hold no plain pointer to
    // it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    SetDisplayBtns(1);

    auto* box = new QVBoxLayout(contentFrame());
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(new CommonTitleBar(contentFrame()));
    box->addLayout(m_pages);

    m_cloudPage->setInClass(0);
    m_cloudPage->setViewColWidth({56, 230, 80, 20, 50, 150});
    FileSystemTableView* table = m_cloudPage->view;
    table->setCheckColHidden(true);
    table->setColumnWidth(1, 300);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    table->setColumnWidth(2, 80);
    table->setColumnWidth(5, 130);
    // Column 4 takes whatever width the other columns leave over, so the table fills the page.
    table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    table->setCursor(Qt::PointingHandCursor);
    table->setMsgWidgetRect(QRect(250, 100, 200, 200));
    m_pages->addWidget(m_cloudPage);

    auto* extension = new QFrame(contentFrame());
    auto* extensionBox = new QVBoxLayout(extension);
    extensionBox->setContentsMargins(0, 0, 0, 0);
    extensionBox->setSpacing(0);
    extensionBox->addWidget(m_tabBar);
    extensionBox->addLayout(m_webArea);
    m_pages->addWidget(extension);

    // The two tabs are children of the dialog itself and belong to no layout; showEvent() places
    // them by hand over the title bar.
    m_leftTab = makeTopTab(this, "CoursewareSourceWidget_leftTab", "IDS_CLOUD_COURSEWARE");
    m_rightTab = makeTopTab(this, "CoursewareSourceWidget_rightTab", "IDS_EXTENSIONS_COURSEWARE");
    m_topTabs->setExclusive(true);
    m_topTabs->addButton(m_leftTab, 0);
    m_topTabs->addButton(m_rightTab, 1);
    // Done before idToggled is connected below, so this first check does not reach
    // onIndexChanged(); the start page is set explicitly instead. The button ids 0 and 1 must
    // match the order in which the pages were added to m_pages.
    m_leftTab->setChecked(true);
    m_pages->setCurrentIndex(0);

    const QPixmap picture(kNoResourcesPicture);
    // Drawn at half its pixel size, so a 200 x 100 picture would show as 100 x 50.
    m_noResources->setPixmap(picture.scaled(qRound(picture.width() * 0.5), qRound(picture.height() * 0.5),
                                            Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_noResources->adjustSize();
    m_noResources->move(200, 169);
    m_noResources->hide();

    connect(m_topTabs, &QButtonGroup::idToggled, this, &CoursewareSourceWidget::onIndexChanged);
    connect(table, &FileSystemTableView::rowClicked, this,
            [this, table](const QModelIndex& index) { slotFileSelected(index, table); });
    connect(m_fileService, &FileSystemHttpHelper::fetchFileReply, this, &CoursewareSourceWidget::slotFetchFileDone);
    // A failed exchange is a failure too: the user learns the file was not opened.
    connect(m_fileService, &FileSystemHttpHelper::fetchFileNetError, this, [this](int code, const QString& msg) {
        RUV_LOG_WARNING(QStringLiteral("code=%1").arg(code) + QStringLiteral(",") + QStringLiteral("msg=%1").arg(msg));
        toast("IDS_FETCH_FILE_NET_ERROR");
    });
    connect(table, &FileSystemTableView::mouseMove, this, &CoursewareSourceWidget::slotViewMouseMove);
    connect(m_tabBar, &CoursewareSourceTabBar::tabClicked, this, &CoursewareSourceWidget::onTabClicked);
    connect(m_hostConfig, &CoursewareHostConfig::configUpdated, this, &CoursewareSourceWidget::onConfigUpdated);
    connect(m_hostConfig, &CoursewareHostConfig::configUpdateFailed, this,
            [this] { toast("IDS_CW_SOURCE_CONFIG_UPDATE_FAILED"); });
}

CoursewareSourceWidget::~CoursewareSourceWidget() = default;

void CoursewareSourceWidget::toast(const char* key) { ToastWidget::Display(this, Locale::Text(key), kToastMs); }

// Runs at each show. With the constants above the left tab starts at x = 278 and the right one at
// 278 + 90 = 368, directly beside it; raise() keeps both above the title bar. The right to use the
// extension page is checked again here too, since the user's identity may differ from the last
// show.
void CoursewareSourceWidget::showEvent(QShowEvent* event) {
    m_leftTab->move(kTabsX, kTabsY);
    m_rightTab->move(kTabsX + m_leftTab->width(), kTabsY);
    m_leftTab->raise();
    m_rightTab->raise();
    m_cloudPage->view->setElidedTextWidth(kElidedNameWidth);
    setWebSourceEnabled();
    ShadowDlg::showEvent(event);
}

void CoursewareSourceWidget::setWebSourceEnabled() {
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    Parlo::UserInfo me;
    // Fails closed: with no frame, a non-zero result or another identity the tab stays disabled.
    // The order matters, because me is filled by the call in the middle.
    m_rightTab->setEnabled(frame && frame->get_local_user_info(me) == 0 && me.identity == kTeacher);
}

void CoursewareSourceWidget::onIndexChanged(int id, bool checked) {
    // One switch toggles two buttons, the one going off and the one going on. Without this return
    // the button going off would select its own page again.
    if (!checked) return;
    if (id == 1) {
        // The page is switched at once below, while the tabs follow when configUpdated arrives.
        // The configuration is requested on each switch to this page.
        m_hostConfig->updateConfig();
    } else {
        // The picture is a child of the dialog and not part of a page, so changing the page does
        // not hide it.
        m_noResources->hide();
    }
    m_pages->setCurrentIndex(id);
}

void CoursewareSourceWidget::onConfigUpdated(const QVector<CoursewareSourceInfo>& sources) {
    // An empty list returns before updateTabs(), so the tab bar keeps the tabs it had, with the
    // picture raised above them.
    if (sources.isEmpty()) {
        m_noResources->show();
        m_noResources->raise();
        return;
    }
    m_noResources->hide();
    m_tabBar->updateTabs(sources);
}

void CoursewareSourceWidget::onTabClicked(const QString& url) {
    // Before the first web view exists the stack is empty and this call does nothing; webView()
    // selects the view once it has inserted it.
    m_webArea->setCurrentIndex(0);
    const QUrl source(url);
    // Clicking the tab of the source already chosen keeps the page as it is, with no reload.
    if (CoursewareSourceUrlMaker::isEqualSourceUrl(source, m_currentSourceUrl)) return;
    // Must be set before the load: messages from the new page are judged against this address, and
    // with the old one in place they would be measured against the previous source.
    m_currentSourceUrl = source;
    RUV_LOG_INFO(QStringLiteral("url=%1").arg(CustomWebEnginePage::loggableUrl(url)));
    webView()->load(source);
}

// Creates the view, its channel and the context object on the first call and returns the same view
// afterwards. m_webView is a QPointer, so it turns null if the view is destroyed elsewhere, and
// the next call builds a new set.
CustomWebEngineView* CoursewareSourceWidget::webView() {
    if (m_webView) return m_webView;
    auto* view = new CustomWebEngineView(this);
    view->setFixedHeight(kHeight);
    m_context = new WebEngineJsContext(this);
    auto* channel = new QWebChannel(this);
    // The page's script finds the object under this name. It is registered before the channel is
    // attached and before any address is loaded, so it is there when the page connects.
    channel->registerObject(QStringLiteral("context"), m_context);
    view->page()->setWebChannel(channel);
    m_webArea->insertWidget(0, view);
    m_webArea->setCurrentIndex(0);
    connect(m_context, &WebEngineJsContext::recvdMsg, this, &CoursewareSourceWidget::onSourceUrlRecived);
    m_webView = view;
    return view;
}

bool CoursewareSourceWidget::readSourceMessage(const QString& json, const QUrl& pageUrl, const QUrl& sourceUrl,
                                               QString* url, QString* courseName, int* gameType) {
    WebCourseInfoMsg msg;
    // On false the output arguments are left untouched, so callers must test the result before
    // using them.
    if (!CoursewarePageMessage::readWebCourseware(json, pageUrl, sourceUrl, &msg)) return false;
    // The course id as a query item, unless the address names one already.
    QString text = msg.url;
    const QUrl address(msg.url);
    unsigned int roomId = 0;
    QString courseId;
    if (HttpUiHooks::currentCourse(roomId, courseId) && !QUrlQuery(address).hasQueryItem(kCourseIdKey) &&
        !text.contains(QStringLiteral("&courseid="))) {
        text = CoursewareSourceUrlMaker::setParameterDirectly(address, kCourseIdKey, courseId).toString();
    }
    *url = text;
    *courseName = msg.courseName;
    *gameType = msg.gameType;
    return true;
}

void CoursewareSourceWidget::onSourceUrlRecived(const QString& json) {
    QString url;
    QString courseName;
    int gameType = 0;
    // Taken when the message arrives, so a view that has moved to another site is judged by its
    // present address. Without a view the page address is empty.
    const QUrl page = m_webView ? m_webView->url() : QUrl();
    if (!readSourceMessage(json, page, m_currentSourceUrl, &url, &courseName, &gameType)) return;
    openWebCourseware(url, courseName, gameType);
}

void CoursewareSourceWidget::openWebCourseware(const QString& url, const QString& courseName, int gameType) {
    RUV_LOG_INFO(QStringLiteral("url=%1").arg(CustomWebEnginePage::loggableUrl(url)) + QStringLiteral(",") +
                 QStringLiteral("courseName=%1").arg(courseName) + QStringLiteral(",") +
                 QStringLiteral("gameType=%1").arg(gameType));
    // The dialog stays open here, unlike after a cloud file: onOpenCoursewareSucceed() closes it,
    // and onOpenCoursewareFailed() shows a toast and leaves it open for another choice.
    emit webCoursewareSelected(url, courseName, gameType);
}

void CoursewareSourceWidget::onOpenCoursewareSucceed() { close(); }

void CoursewareSourceWidget::onOpenCoursewareFailed() { toast("IDS_WEB_COURSEWARE_CAN_ONLY_ONE"); }

void CoursewareSourceWidget::slotFileSelected(const QModelIndex& index, FileSystemTableView* curview) {
    // Column 0 is the check column, hidden on the cloud page; a click there opens nothing.
    if (!curview || index.column() == 0) return;
    FileItem* item = curview->getFile(index.row());
    if (!item) return;
    if (FileItem::isTranscoded(item->fileType)) {
        // The listed record may be out of date for these types, so the current one is fetched and
        // slotFetchFileDone() decides whether the file opens.
        m_fileService->fetchFile(item->filePath, item->isPublic());
    } else if (item->fileType == FileItem::FOLDER) {
        curview->update(item->filePath, item->isPublic());
    } else {
        onFileSelected(item);
    }
}

void CoursewareSourceWidget::slotFetchFileDone(QSharedPointer<FSGetFileResponse> fileResp) {
    if (!fileResp || fileResp->code != 0) {
        toast("IDS_FETCH_FILE_NET_ERROR");
        return;
    }
    std::unique_ptr<FileItem> fresh(FileItem::createFileItem(fileResp->file));
    if (!fresh) return;
    // The row gets the fresh record before the status is judged, so the list is current even when
    // the file is then refused.
    m_cloudPage->view->updateFile(fresh.get());
    // The upload state is tested first: with upload_status 1 and trans_status 3 the user sees the
    // handling tip, not the conversion failure.
    if (fileResp->file.upload_status == 1) {
        toast("IDS_HANDLING_OPEN_TIP");
    } else if (fileResp->file.trans_status == 3 || fileResp->file.trans_status == 4) {
        toast("IDS_CONVERT_FAILED_OPEN_TIP");
    } else {
        // fresh owns the item and frees it when this function returns, so a receiver of
        // fileSelected must copy what it needs and not keep the pointer.
        onFileSelected(fresh.get());
    }
}

// The last gate for both cloud paths, the direct one and the fetched one. The tests run from type
// to conversion state to role; the first that fails shows its toast and leaves the dialog open.
void CoursewareSourceWidget::onFileSelected(const FileItem* item) {
    if (!item) return;
    if (!item->isCoursewareType() && !item->isWBDataType()) {
        toast("IDS_UNSUPPORTED_FILE_TYPE");
        return;
    }
    if (item->isCannotOpenBeforeTranscoded()) {
        toast("IDS_CONVERTING_OPEN_TIP");
        return;
    }
    // Concerns public files alone: a private file with transStatus 1 passes this test, and so does
    // a public one when the user is the teacher.
    if (item->isPublic() && item->transStatus == 1 && !ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) {
        toast("IDS_CANNOT_OPEN_TRANSING_PUBLIC_CW");
        return;
    }
    RUV_LOG_INFO(QStringLiteral("name=%1").arg(item->fileName) + QStringLiteral(",") +
                 QStringLiteral("path=%1").arg(item->filePath) + QStringLiteral(",") +
                 QStringLiteral("url=%1").arg(CustomWebEnginePage::loggableUrl(item->fileUrl)) +
                 QStringLiteral(",") +
                 QStringLiteral("zip=%1").arg(CustomWebEnginePage::loggableUrl(item->transZipUrl)) +
                 QStringLiteral(",") + QStringLiteral("trans=%1").arg(CustomWebEnginePage::loggableUrl(item->transUrl)));
    emit fileSelected(item);
    close();
}

void CoursewareSourceWidget::slotViewMouseMove(QPoint p) {
    auto* table = qobject_cast<FileSystemTableView*>(sender());
    // sender() is null when the function is called directly and not through a signal; the cloud
    // table then stands in.
    if (!table) table = m_cloudPage->view;
    const QModelIndex index = table->indexAt(p);
    table->setCursor(index.isValid() && index.column() == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

}  // namespace Lyn
