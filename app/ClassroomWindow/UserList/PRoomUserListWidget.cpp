/*
 * Builds the in-room page around a generated form: the user table, search box and rotation toolbar
 * are put into its layouts, and the header labels then follow the user manager. Text typed in the
 * search box goes straight to the table. User signals set or clear the host name, and the count
 * signal updates the number of students. m_teacherUid and m_teacherShown together remember whose
 * name is on display, so that only that user's departure clears it.
 */
#include "ClassroomWindow/UserList/PRoomUserListWidget.h"

#include "Base/Locale.h"
#include "ClassroomWindow/UserList/PRotateStageToolbar.h"
#include "ClassroomWindow/UserList/UserListView.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/CustomEditBox.h"
#include "model/user/PUserManager.h"
#include "ui_PRoomUserListWidget.h"

namespace {
constexpr QSize kSearchSize(180, 28);
QString keyText(const char* id) { return QStringLiteral("%1:").arg(Lyn::Locale::Text(id)); }
}  // namespace

PRoomUserListWidget::PRoomUserListWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui::PRoomUserListWidget) {
    m_ui->setupUi(this);
    setWindowTitle(QString());

    // Created without a parent; adding it to the form's layout gives it one, which is why the
    // destructor deletes the form object alone.
    m_userList = new Lyn::UserListView(nullptr);
    m_ui->verticalLayout->addWidget(m_userList);

    m_ui->labelLecturerKey->setObjectName(QStringLiteral("UserListKey"));
    m_ui->labelOnlineKey->setObjectName(QStringLiteral("UserListKey"));
    m_ui->labelLecturerValue->setObjectName(QStringLiteral("UserListValue"));
    m_ui->labelOnlineValue->setObjectName(QStringLiteral("UserListValue"));

    m_searchBox = new Lyn::CustomEditBox(nullptr);
    m_searchBox->setAttribute(Qt::WA_StyledBackground);
    m_searchBox->setPlaceholderText(Lyn::Locale::Text("IDS_SEARCH_STUDENT_NICKNAME"));
    m_ui->vLayoutSearch->addWidget(m_searchBox);
    m_ui->widget_search->setFixedSize(kSearchSize);
    connect(m_searchBox, &Lyn::CustomEditBox::signal_textEdited, m_userList, &Lyn::UserListView::OnSearchTextChanged);

    m_toolbar = new PRotateStageToolbar(nullptr);
    m_ui->vLayoutToolbar->addWidget(m_toolbar);

    applyRoleRule();

    m_ui->labelLecturerKey->setText(keyText("IDS_MAIN_SPEAKER"));
    m_ui->labelOnlineKey->setText(keyText("IDS_CURRENT_COUNT_TIP"));
    // The host's nick name is the member's own text: never markup.
    m_ui->labelLecturerValue->setTextFormat(Qt::PlainText);

    PUserManager* users = PUserManager::getInstance();
    connect(users, &PUserManager::sigLocalUserAdded, this, &PRoomUserListWidget::onLocalUserAdded);
    connect(users, &PUserManager::sigUserAdd, this, &PRoomUserListWidget::onUserAdded);
    // The host label must not keep the name of a teacher who has left.
    connect(users, &PUserManager::sigUserDel, this, [this](uint uid, bool) { onUserDeleted(uid); });

    // The placeholder goes in first because onLocalUserAdded leaves the label alone when there is
    // no teacher yet. The direct calls below pick up a teacher and students who were present
    // before the signals were connected.
    m_ui->labelLecturerValue->setText(Lyn::Locale::Text("IDS_NOT_ENTERED"));
    onLocalUserAdded(users->getTeacherUser());
    onStudentCountChanged(users->getStudentCount());
    connect(users, &PUserManager::sigStudentCountChanged, this, &PRoomUserListWidget::onStudentCountChanged);
}

PRoomUserListWidget::~PRoomUserListWidget() { delete m_ui; }

void PRoomUserListWidget::SetOperationEnabled(bool enabled) { m_userList->SetOperationEnabled(enabled); }

void PRoomUserListWidget::Clear() { m_userList->Clear(); }

void PRoomUserListWidget::applyRoleRule() {
    const bool teacher = PUserManager::getInstance()->IsSelfTeacher();
    m_ui->widget_toolbar->setVisible(teacher);
    m_ui->widget_2->setFixedHeight(teacher ? kTeacherHeaderHeight : kHeaderHeight);
}

// The role is worked out again here because the constructor may have run before the local user was
// known.
void PRoomUserListWidget::onLocalUserAdded(QSharedPointer<PUser> pUser) {
    applyRoleRule();
    onUserAdded(pUser);
}

void PRoomUserListWidget::onUserAdded(QSharedPointer<PUser> pUser) {
    if (!pUser || !pUser->IsTeacher()) return;
    const Parlo::UserInfo info = pUser->getInfo();
    m_teacherUid = info.uid;
    m_teacherShown = true;
    m_ui->labelLecturerValue->setText(QString::fromStdString(info.nick_name));
}

// The flag, not a zero uid, marks an empty label. With teacher 7 shown, the removal of 9 is
// ignored, the removal of 7 restores the placeholder, and a second removal of 7 stops at the flag.
void PRoomUserListWidget::onUserDeleted(uint uid) {
    if (!m_teacherShown || uid != m_teacherUid) return;
    m_teacherShown = false;
    m_ui->labelLecturerValue->setText(Lyn::Locale::Text("IDS_NOT_ENTERED"));
}

void PRoomUserListWidget::onStudentCountChanged(int count) {
    RUV_LOG_DEBUG(QStringLiteral("count=%1").arg(RuvDebugString(count)));
    m_ui->labelOnlineValue->setText(QString::number(count));
}
