/*
 * Turns the base bottom part into a row of two buttons, report and replay, for a past course.
 * fillContent translates the course data into m_reportUrl, m_reportMsg and m_replayMsg, and the
 * click handlers decide from these: a message means show the reason, no message means act. That is
 * why both buttons stay enabled even when they look grey. A replay is passed on through
 * sigStartBtnClicked, while a report opens here in a web window of its own, after its address has
 * been compared with the configured hosts.
 */
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxBottom.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"
#include "MainWindow/Schedule/RoundCornerMark.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

struct Icons {
    QString report = QStringLiteral(":/Image/Content/schedule/icon_myhistory_coursereport_nor.png");
    QString review = QStringLiteral(":/Image/Content/schedule/icon_myhistory_review_nor.png");
    QString reviewDisabled = QStringLiteral(":/Image/Content/schedule/icon_myhistory_review_disabled.png");
};

const Icons& icons() {
    static const Icons paths;
    return paths;
}

QString colourStyle(const char* colour) {
    return QStringLiteral("color: %1").arg(RORirode::getStyleColor(QString::fromLatin1(colour)));
}

void emptyLayout(QLayout* layout) {
    // The item of a nested layout is the layout itself, so deleting inner frees both; deleting
    // item as well would free it twice. Widgets are only detached and stay with their parent.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            emptyLayout(inner);
            inner->setParent(nullptr);
            delete inner;
        } else {
            delete item;
        }
    }
}

}  // namespace

CourseInfoHistoryBoxBottom::CourseInfoHistoryBoxBottom(QWidget* parent)
    : CourseInfoBoxBottom(parent),
      m_reportBtn(new QPushButton(this)),
      m_splitter(new QLabel(this)),
      m_replayBtn(new QPushButton(this)) {
    setObjectName(QStringLiteral("CourseInfoHistoryBoxBottom"));
    // The base class's widgets are hidden, not deleted, as its accessors still hand them out.
    coursewareButton()->hide();
    arrowButton()->hide();
    if (typeIcon()) typeIcon()->hide();
    dot()->hide();
    for (QPushButton* button : {m_reportBtn, m_replayBtn}) {
        button->setFixedSize(92, 38);
        button->setIconSize(QSize(18, 18));
        button->setCursor(Qt::PointingHandCursor);
    }
    m_reportBtn->setObjectName(QStringLiteral("CourseInfoHistoryReportBtn"));
    m_reportBtn->setText(Locale::Text("IDS_COURSE_REPORT"));
    m_splitter->setObjectName(QStringLiteral("CourseInfoHistoryHSplitterLabel"));
    m_splitter->setFixedSize(1, 28);
    m_replayBtn->setObjectName(QStringLiteral("CourseInfoHistoryReplayBtn"));
    m_replayBtn->setText(Locale::Text("IDS_COURSE_REPLAY"));
    connect(m_reportBtn, &QPushButton::clicked, this, &CourseInfoHistoryBoxBottom::slotShowCourseReport);
    connect(m_replayBtn, &QPushButton::clicked, this, [this] {
        if (!m_replayMsg.isEmpty()) {
            ToastWidget::Display(toastParent(), m_replayMsg, kReasonToastMs);
            return;
        }
        emit sigStartBtnClicked();
    });
    redoBtmLayout();
}

QWidget* CourseInfoHistoryBoxBottom::toastParent() {
    QWidget* card = parentWidget();
    if (card && card->parentWidget()) return card->parentWidget();
    return card ? card : this;
}

// Ends in the same arrangement however often it runs, in the constructor and on each fillContent.
// The small column around the splitter is new each time; emptyLayout deletes the previous one.
void CourseInfoHistoryBoxBottom::redoBtmLayout() {
    emptyLayout(row());
    auto* small = new QVBoxLayout;
    small->addSpacing(6);
    small->addWidget(m_splitter);
    small->addStretch();
    row()->setContentsMargins(0, 0, 0, 0);
    row()->setSpacing(0);
    row()->addSpacing(13);
    row()->addWidget(m_reportBtn);
    row()->addLayout(small);
    row()->addWidget(m_replayBtn);
    row()->addSpacing(16);
    // The row is the column's own; take it out before emptying so it survives.
    column()->removeItem(row());
    // A layout that still has a parent is refused by addLayout below.
    row()->setParent(nullptr);
    emptyLayout(column());
    column()->setContentsMargins(0, 0, 0, 0);
    column()->addStretch(1);
    column()->addLayout(row());
    column()->addSpacing(16);
}

void CourseInfoHistoryBoxBottom::fillContent(QSharedPointer<const CourseInfoObject> course) {
    if (!course) return;
    const CourseInfo& info = course->data();
    m_reportBtn->setIconSize(QSize(16, 16));
    m_replayBtn->setIconSize(QSize(16, 16));

    // Cleared first, because a leftover message would win over a valid address in
    // slotShowCourseReport.
    m_reportMsg.clear();
    if (!info.course_report_url.isEmpty()) {
        m_reportUrl = info.course_report_url;
        m_reportBtn->setIcon(QIcon(icons().report));
        m_reportBtn->setStyleSheet(QString());
    } else {
        // No stale address: a report that went away is not opened again.
        m_reportUrl.clear();
        m_reportBtn->setIcon(QIcon());
        m_reportBtn->setStyleSheet(colourStyle("#BBBBBB"));
        // Any other status leaves both message and address empty: with status 0, for example, a
        // click on the report button does nothing.
        if (info.course_report_status == 2) {
            m_reportMsg = Locale::Text("IDS_NO_REPORT_REASON_STUDENT");
        } else if (info.course_report_status == 1) {
            m_reportMsg = Locale::Text("IDS_NO_REPORT_REASON_TEACHER");
        }
    }

    m_replayMsg.clear();
    // With isrecord 1 and an address the replay can start; with isrecord 1 alone it is still being
    // generated; anything else has no replay. Each case sets the text again, since the middle one
    // replaces it.
    if (info.isrecord == 1 && !info.recordurl.isEmpty()) {
        m_replayBtn->setIcon(QIcon(icons().review));
        m_replayBtn->setText(Locale::Text("IDS_COURSE_REPLAY"));
        m_replayBtn->setStyleSheet(colourStyle("#03B5AD"));
    } else if (info.isrecord == 1) {
        m_replayBtn->setIcon(QIcon(icons().reviewDisabled));
        m_replayBtn->setText(Locale::Text("IDS_GENERATING"));
        m_replayBtn->setStyleSheet(colourStyle("#BBBBBB"));
        m_replayMsg = Locale::Text("IDS_REPLAY_IS_GENERATING");
    } else {
        m_replayBtn->setIcon(QIcon());
        m_replayBtn->setText(Locale::Text("IDS_COURSE_REPLAY"));
        m_replayBtn->setStyleSheet(colourStyle("#BBBBBB"));
        m_replayMsg = Locale::Text("IDS_NO_REPLAY");
    }

    const PLoginManager::Info user = PLoginManager::getInstance()->getInfo();
    const bool teaches = user.uid == info.host_uid || user.uid == info.assist_uid;
    m_reportTitle =
        user.nick_name + Locale::Text("IDS_DE") + Locale::Text(teaches ? "IDS_TEACH_REPORT" : "IDS_STUDY_REPORT");
    redoBtmLayout();
}

// Accepts http and https only, on the exact host of the configured course address or within the
// service domain. Hosts are compared in lower case, and an invalid address or one without a host
// fails at the first test.
bool CourseInfoHistoryBoxBottom::isAllowedReportUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) return false;
    const QString host = url.host().toLower();
    const ServerConfig& config = ServerConfig::GetInstance();
    if (QUrl(config.getUrl(ServerConfig::CourseUserCourses)).host().toLower() == host) return true;
    const QString domain = config.serviceDomain().toLower();
    // The added dot makes the match fall on whole labels: for a domain x.y the host a.x.y passes
    // and ax.y does not. An empty domain is excluded, or the lone dot would match a host that ends
    // in one.
    return !domain.isEmpty() && (host == domain || host.endsWith(QLatin1Char('.') + domain));
}

void CourseInfoHistoryBoxBottom::slotShowCourseReport() {
    if (!m_reportMsg.isEmpty()) {
        ToastWidget::Display(toastParent(), m_reportMsg, kReasonToastMs);
        return;
    }
    if (m_reportUrl.isEmpty()) return;
    // Strict mode makes a malformed address invalid instead of repairing it, so isAllowedReportUrl
    // turns it down.
    const QUrl url(m_reportUrl, QUrl::StrictMode);
    if (!isAllowedReportUrl(url)) {
        RUV_LOG_WARNING(QStringLiteral("course report refused, not on the service's hosts") + QStringLiteral(":") +
                        QStringLiteral("url=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(m_reportUrl))));
        return;
    }
    auto* view = new QWebEngineView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Each report window has an off-the-record profile of its own, apart from every other web view; it
    // goes after the window and its page.
    auto* profile = new QWebEngineProfile;
    view->setPage(new QWebEnginePage(profile, view));
    // destroyed is emitted before the view deletes its children, the page among them; deleteLater
    // waits for the event loop, so the profile is still there when the page goes.
    connect(view, &QObject::destroyed, profile, &QObject::deleteLater);
    view->load(url);
    view->setWindowTitle(m_reportTitle);
    view->setWindowIcon(QIcon(QStringLiteral(":/Icon/logo.ico")));
    view->resize(kReportWidth, kReportHeight);
    view->show();
    // The window has no parent and frees itself on close, so a receiver that keeps the pointer has
    // to watch for its destruction.
    emit reportWindowOpened(view);
}

}  // namespace Lyn
