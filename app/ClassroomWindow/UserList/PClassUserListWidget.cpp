/*
 * Builds the user list panel and ties its parts together: the model feeds a sort and filter proxy,
 * and the table shows the proxy. Name search and the column filters act on the proxy, while a
 * refresh goes to the model and comes back as new counts or a failure toast. The panel also
 * follows the current course, which supplies the id to show and copy and decides whether the group
 * column is visible. Hiding the panel marks the list as due for a refresh at the next show.
 */
#include "ClassroomWindow/UserList/PClassUserListWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QRegExp>
#include <QScrollBar>

#include "Base/Locale.h"
#include "ClassroomWindow/UserList/PClassUserListTableModel.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/ui/CustomEditBox.h"
#include "Common/ui/FilterGroupListWidget.h"
#include "Common/ui/PSortFilterProxyModel.h"
#include "Common/ui/PTableView.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"
#include "model/course/PCourse.h"
#include "model/course/PCourseManager.h"
#include "public/PSignalMiddleware.h"
#include "ui_PClassUserListWidget.h"

namespace {

constexpr QSize kSearchSize(180, 28);
constexpr QSize kCopySize(20, 20);
constexpr int kRefreshSize = 24;
constexpr int kHeaderMaxHeight = 25;
constexpr int kHeaderLeftMargin = 10;
constexpr int kCellLeftMargin = 20;
// The filter pop-up opens this far right of and below the pointer.
constexpr QPoint kPopupOffset(5, 10);

QString text(const char* id) { return Lyn::Locale::Text(id); }

QString refreshStyle() {
    // The single arg() fills all four %1 marks with the same size. The pressed rule comes after
    // the hover rule because a pressed button under the pointer matches both, and the later one
    // wins.
    return QStringLiteral(
               "QPushButton{border: none;  min-width: %1px; min-height:%1px; max-width: %1px; max-height:%1px;"
               "border-image: url(:/Image/UserList/btn_refresh_nor.png);}")
               .arg(kRefreshSize) +
           QStringLiteral("QPushButton:hover{border-image: url(:/Image/UserList/btn_refresh_hover.png);}") +
           QStringLiteral("QPushButton:pressed{border-image: url(:/Image/UserList/btn_refresh_press.png);}");
}

}  // namespace

PClassUserListWidget::PClassUserListWidget(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::PClassUserListWidget), m_table(new PTableView), m_model(new PClassUserListTableModel) {
    RuvFilter::registerMetaTypes();
    m_proxy = new PSortFilterProxyModel(this);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    m_ui->setupUi(this);
    setWindowTitle(QString());
    // The table and the model are freed with the panel: the table through the layout, the model here.
    m_model->setParent(this);

    m_ui->labelCourseKey->setText(QStringLiteral("%1:").arg(text("IDS_COURSE_ID")));
    m_ui->labelOnlineAndAllKey->setText(QStringLiteral("%1/%2:").arg(text("IDS_ONLINE"), text("IDS_TOTAL_STUDENT")));
    m_ui->labelOnlineAndAllValue->setText(QString());
    // Key labels share one object name and value labels another, so one style rule covers each
    // pair. From here on the labels must be reached through m_ui, not by the names setupUi() gave
    // them.
    m_ui->labelCourseKey->setObjectName(QStringLiteral("UserListKey"));
    m_ui->labelOnlineAndAllKey->setObjectName(QStringLiteral("UserListKey"));
    m_ui->labelCourseValue->setObjectName(QStringLiteral("UserListValue"));
    m_ui->labelOnlineAndAllValue->setObjectName(QStringLiteral("UserListValue"));
    // The selector goes by object name, which keeps the background from spreading to the child
    // widgets.
    setStyleSheet(QStringLiteral("#PClassUserListWidget{background:%1;}")
                      .arg(RORirode::getStyleColor(QStringLiteral("#FFFFFF"))));

    // Created without a parent; adding it to the layout below gives it one, and with it an owner.
    m_searchBox = new Lyn::CustomEditBox(nullptr);
    m_searchBox->setAttribute(Qt::WA_StyledBackground);
    m_searchBox->setPlaceholderText(text("IDS_SEARCH_STUDENT_NAME"));
    m_ui->vLayoutSearch->addWidget(m_searchBox);
    m_ui->widget_search->setFixedSize(kSearchSize);
    connect(m_searchBox, &Lyn::CustomEditBox::signal_textEdited, this, &PClassUserListWidget::onSearchName);

    m_ui->btnRefresh->setText(QString());
    m_ui->btnRefresh->setCursor(Qt::PointingHandCursor);
    m_ui->btnRefresh->setStyleSheet(refreshStyle());
    m_ui->btnRefresh->setFixedWidth(kRefreshSize);
    connect(m_ui->btnRefresh, &QPushButton::clicked, this, &PClassUserListWidget::onResfreshBtnClicked);

    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setObjectName(QStringLiteral("UserListViewTable"));
    m_ui->verticalLayout->addWidget(m_table);
    m_table->setAdjuestedAvgWidth(true);
    m_table->setHeaderAligment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setHeaderColumnLeftMargin(kHeaderLeftMargin);
    m_table->setItemAligment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setItemColumnLeftMargin(kCellLeftMargin);
    connect(m_model, &PClassUserListTableModel::sigNumberChanged, this, &PClassUserListWidget::onNumberChanged);
    connect(m_model, &PClassUserListTableModel::sigRequestFailed, this, &PClassUserListWidget::onRequestFailed);
    m_proxy->setSourceModel(m_model);
    // The search text is matched against the name column, not the nickname.
    m_proxy->setFilterKeyColumn(PClassUserListTableModel::NameColumn);
    m_table->setModel(m_proxy);
    // The model hands out the same sort keys whatever the column, so column 0 can stand for all of
    // them.
    m_table->sortByColumn(0, Qt::AscendingOrder);
    for (int column : m_model->getHiddenColumeList()) m_table->setColumnHidden(column, true);
    connect(m_table, &PTableView::sigSectionClicked, this, &PClassUserListWidget::onSectionClicked);
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->horizontalHeader()->setMaximumHeight(kHeaderMaxHeight);
    m_table->horizontalHeader()->setFixedHeight(kHeaderHeight);
    m_table->setAlternatingRowColors(true);
    // Qt derives the other roles of the palette from this one colour.
    m_table->setPalette(QPalette(QColor(RORirode::getStyleColor(QStringLiteral("#F9F9F9")))));

    // The signal connected below reports later changes only, so the course already chosen is
    // applied by hand. This has to follow setModel(), because hiding the group column does nothing
    // on a header that has no sections yet.
    onCurrentCourseChanged(PCourseManager::getInstance()->getCurrentCourse());
    connect(PCourseManager::getInstance(), &PCourseManager::sigCurrentCourseChanged, this,
            &PClassUserListWidget::onCurrentCourseChanged);

    m_ui->btnRefresh->setToolTip(text("IDS_REFRESH_TOOLTIP"));
    m_ui->btn_course_copy->setBackgroundImage(RORirode::getSourcePath(QStringLiteral(":/style/svg/Common/btn_copy_nor.svg")));
    RORirode::setObjectNameWidthUpdateStyle(m_ui->btn_course_copy, QStringLiteral("CourseInfoCopyBtn"));
    m_ui->btn_course_copy->setUseDefaultPaint(false);
    m_ui->btn_course_copy->setMouseTracking(true);
    RORirode::setWidgetSize(m_ui->btn_course_copy, kCopySize);
    m_ui->btn_course_value->setUseDefaultPaint(false);
    // The icon and the value copy the same text.
    connect(m_ui->btn_course_copy, &PUClickeWidget::sigClicked, this, [this] { doCopyCourseValue(); });
    connect(m_ui->btn_course_value, &PUClickeWidget::sigClicked, this, [this] { doCopyCourseValue(); });
    m_ui->btn_course_copy->setCursor(Qt::PointingHandCursor);
}

// The Ui object is no QObject, so no parent frees it; the widgets it points to are children of the
// panel and go with it.
PClassUserListWidget::~PClassUserListWidget() { delete m_ui; }

void PClassUserListWidget::doRefresh() { onResfreshBtnClicked(); }

void PClassUserListWidget::onResfreshBtnClicked() {
    RUV_LOG_FUNC();
    // A click while a request is running is dropped, not queued.
    if (!m_model->isRequeting()) m_model->refreshData();
}

void PClassUserListWidget::onSearchName() {
    const QString name = m_searchBox->GetCurrText();
    RUV_LOG_INFO(QStringLiteral("name=%1").arg(RuvDebugString(name)));
    // FixedString takes the typed text literally, so a dot or an asterisk in the box is a
    // character to find and not a pattern.
    m_proxy->setFilterRegExp(QRegExp(name, Qt::CaseInsensitive, QRegExp::FixedString));
}

void PClassUserListWidget::onNumberChanged(int onlineCount, int total) {
    RUV_LOG_INFO(QStringLiteral("onlineCount=%1,total=%2").arg(RuvDebugString(onlineCount), RuvDebugString(total)));
    // Reads 0/0 from the start of a refresh until its answer, because refreshData() announces (0,
    // 0) first.
    m_ui->labelOnlineAndAllValue->setText(QStringLiteral("%1/%2").arg(onlineCount).arg(total));
}

void PClassUserListWidget::onRequestFailed() {
    // The model repeats the last good counts before it reports the failure, so the label is
    // already restored when the toast appears.
    Lyn::ToastWidget::Display(this, text("IDS_ROSTER_REFRESH_FAILED"), kToastMs);
}

void PClassUserListWidget::onSectionClicked(int logicalIndex) {
    RUV_LOG_INFO(QStringLiteral("logicalIndex=%1").arg(RuvDebugString(logicalIndex)));
    // The group and online columns have a filter; a click on another header ends here.
    if (!m_model->isFilteredSection(logicalIndex)) return;
    const QList<RuvFilter::Data> items = m_proxy->getFilterItemDatas(logicalIndex);
    // With nothing to choose from, no pop-up opens and an earlier one is left as it is.
    if (items.isEmpty()) return;
    // Replaces the pop-up of an earlier click, so the panel holds one at most.
    m_filterPopup.reset(new Lyn::FilterGroupListWidget(items, this));
    m_filterPopup->move(QCursor::pos() + kPopupOffset);
    // The column number travels as the id and comes back in onSelectFinished(), which has no other
    // way to know which column was filtered.
    m_filterPopup->setId(QVariant(logicalIndex));
    connect(m_filterPopup.data(), &Lyn::FilterGroupListWidget::sigSelectFinished, this,
            &PClassUserListWidget::onSelectFinished);
    m_filterPopup->show();
}

void PClassUserListWidget::onSelectFinished(const QVariant& id, const QList<RuvFilter::Data>& itemDatas) {
    const int section = id.toInt();
    RUV_LOG_INFO(QStringLiteral("section=%1").arg(RuvDebugString(section)));
    QList<QVariant> values;
    // The pop-up returns items with their check marks, and only the values of the checked ones go
    // to the proxy: three items with one checked leave a single value.
    for (const RuvFilter::Data& item : itemDatas) {
        if (item.checked) values << item.value;
    }
    m_proxy->doFilter(section, values, true);
    m_table->refreshSection(section);
}

void PClassUserListWidget::onCurrentCourseChanged(const QSharedPointer<PCourse>& courseObj) {
    // One listener per course change: the previous course object stops reaching this page.
    if (m_courseConnection) disconnect(m_courseConnection);
    // Without a course nothing is connected, the shown id becomes empty and updateGroup() hides
    // the group column.
    if (courseObj) {
        m_courseConnection = connect(courseObj.data(), &PCourse::sigDataChagned, this,
                                     &PClassUserListWidget::onCourseDataChagned);
    }
    m_courseId = courseObj ? courseObj->getInfo().course_id : QString();
    m_ui->labelCourseValue->setText(m_courseId);
    RUV_LOG_INFO(QStringLiteral("course_id=%1").arg(RuvDebugString(m_courseId)));
    updateGroup();
}

void PClassUserListWidget::onCourseDataChagned(int type) {
    RUV_LOG_INFO(QStringLiteral("type=%1").arg(RuvDebugString(type)));
    // Other types are only logged. The course id is not read again here; it changes through
    // onCurrentCourseChanged().
    if (type == 0) updateGroup();
}

void PClassUserListWidget::updateGroup() {
    RUV_LOG_FUNC();
    // Asks the manager instead of taking the course from the caller, so the manager must already
    // hold the new course when it announces the change.
    const QSharedPointer<PCourse> course = PCourseManager::getInstance()->getCurrentCourse();
    // No course counts as a course without groups.
    const bool hidden = !course || !course->getInfo().isGroup();
    RUV_LOG_INFO(QStringLiteral("hidden=%1").arg(RuvDebugString(hidden)));
    m_table->setColumnHidden(PClassUserListTableModel::GroupColumn, hidden);
}

void PClassUserListWidget::doCopyCourseValue() {
    // Keeps the clipboard as it was when there is no id, instead of overwriting it with the bare
    // label.
    if (m_courseId.isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("no course id to copy"));
        return;
    }
    // Two lines: the label with its colon, then the id.
    QApplication::clipboard()->setText(
        QStringLiteral("%1\n%2").arg(m_ui->labelCourseKey->text(), m_ui->labelCourseValue->text()));
    // Sent after the clipboard is written, so a listener that looks there finds the new text.
    emit PSignalMiddleware::getInstance()->sigPublicSignal(PSignalMiddleware::CourseDetailsCopied, QString());
}

void PClassUserListWidget::showEvent(QShowEvent* event) {
    RUV_LOG_INFO(QStringLiteral("m_needRefreshOnShow=%1").arg(RuvDebugString(m_needRefreshOnShow)));
    QWidget::showEvent(event);
    if (m_needRefreshOnShow) {
        // Cleared before refreshing, so another show without a hide in between does not ask again.
        m_needRefreshOnShow = false;
        onResfreshBtnClicked();
    }
}

void PClassUserListWidget::hideEvent(QHideEvent* event) {
    RUV_LOG_FUNC();
    QWidget::hideEvent(event);
    RUV_LOG_INFO(QStringLiteral("m_needRefreshOnShow=%1").arg(RuvDebugString(m_needRefreshOnShow)));
    // The list is not kept current while hidden, so the next show fetches it anew. Qt can send
    // hide and show events for minimising and restoring the window too, and those lead to a
    // refresh in the same way.
    m_needRefreshOnShow = true;
}
