#include "SupervisionWindow/PSupervisionFilterToolbar.h"

#include <QComboBox>
#include <QListView>
#include <QMouseEvent>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/CustomEditBox.h"
#include "Common/ui/CustomLineEdit.h"
#include "SupervisionWindow/PSelectDepartmentWidget.h"
#include "ui_PSupervisionFilterToolbar.h"

namespace {

constexpr int kLabelGap = 6;
constexpr int kControlGap = 15;
constexpr int kGapHeight = 20;
constexpr int kSearchWidth = 160;
const QSize kPickerMinimum(160, 32);

const char* const kSearchLineEditStyle =
    "QLineEdit#PSupervisionFilterToolbarSearchLineEdit{background:#484F59;color:#FFFFFF;font-size:12px;"
    "padding-left:30px;border:none;}";

}  // namespace

PSupervisionFilterToolbar::PSupervisionFilterToolbar(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::PSupervisionFilterToolbar) {
    m_ui->setupUi(this);
    for (QComboBox* box : {m_ui->comboBoxSubject, m_ui->comboBoxGrade, m_ui->comboBoxOrg, m_ui->comboBoxDept}) {
        box->setMinimumSize(kPickerMinimum);
        box->setObjectName(QStringLiteral("PComboBoxV2"));
        auto* list = new QListView(box);
        list->setObjectName(QStringLiteral("comboBoxListViewV2"));
        box->setView(list);
    }
    adjustSize();
    m_ui->labelSubject->setText(Lyn::Locale::Text("IDS_SUBJECT"));
    m_ui->labelGrade->setText(Lyn::Locale::Text("IDS_GRADE"));
    m_ui->labelOrg->setText(Lyn::Locale::Text("IDS_ORG"));
    m_ui->labelDept->setText(Lyn::Locale::Text("IDS_DEPT"));
    m_ui->labelTeacher->setText(Lyn::Locale::Text("IDS_MAIN_SPEAKER"));

    m_searchBox = new Lyn::CustomEditBox(nullptr);
    m_ui->vLayoutSearch->addWidget(m_searchBox);
    m_searchBox->setPlaceholderText(
        QStringLiteral("%1/%2").arg(Lyn::Locale::Text("IDS_NAME"), Lyn::Locale::Text("IDS_PHONE_NUM")));
    m_searchBox->setAttribute(Qt::WA_StyledBackground);
    m_searchBox->setLineEditObjectName(QStringLiteral("PSupervisionFilterToolbarSearchLineEdit"));
    m_searchBox->lineEdit()->setStyleSheet(QString::fromLatin1(kSearchLineEditStyle));
    m_searchBox->setFixedWidth(kSearchWidth);

    connect(m_searchBox, &Lyn::CustomEditBox::signal_textEdited, this, &PSupervisionFilterToolbar::onSearchTextChagned);
    connect(m_ui->comboBoxGrade, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PSupervisionFilterToolbar::onGradeIndexChanged);
    connect(m_ui->comboBoxSubject, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PSupervisionFilterToolbar::onSubjectIndexChanged);
    connect(m_ui->comboBoxOrg, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PSupervisionFilterToolbar::onOrgIndexChanged);
    m_ui->comboBoxDept->installEventFilter(this);
}

PSupervisionFilterToolbar::~PSupervisionFilterToolbar() { delete m_deptPicker; }

QComboBox* PSupervisionFilterToolbar::subjectBox() const { return m_ui->comboBoxSubject; }
QComboBox* PSupervisionFilterToolbar::gradeBox() const { return m_ui->comboBoxGrade; }
QComboBox* PSupervisionFilterToolbar::orgBox() const { return m_ui->comboBoxOrg; }
QComboBox* PSupervisionFilterToolbar::deptBox() const { return m_ui->comboBoxDept; }

void PSupervisionFilterToolbar::addItem(QComboBox* box, const QString& text, const QVariant& value) {
    if (!box) return;
    box->addItem(text);
    box->setItemData(box->count() - 1, value, Qt::UserRole);
}

void PSupervisionFilterToolbar::init(const Lyn::GetOrgConfReponse& conf) {
    const Lyn::SupervisionFilteredData::Data before = m_filterData;
    m_ui->comboBoxOrg->blockSignals(true);
    m_ui->comboBoxSubject->blockSignals(true);
    m_ui->comboBoxSubject->clear();
    addItem(m_ui->comboBoxSubject, Lyn::Locale::Text("IDS_ALL_SUBJECT"), 0);
    for (const Lyn::SubjectInfo& subject : conf.subjectInfos) {
        addItem(m_ui->comboBoxSubject, subject.subject_name, subject.subject_id);
    }
    m_ui->comboBoxSubject->blockSignals(false);

    m_ui->comboBoxGrade->blockSignals(true);
    m_ui->comboBoxGrade->clear();
    addItem(m_ui->comboBoxGrade, Lyn::Locale::Text("IDS_ALL_GRADE"), 0);
    for (const Lyn::GradeInfo& grade : conf.gradeInfos) addItem(m_ui->comboBoxGrade, grade.grade_name, grade.grade_id);
    m_ui->comboBoxGrade->blockSignals(false);

    setDeptGroupVisible(!conf.deptInfos.isEmpty());

    // The organisations are the user's, not the chosen organisation's: filled from the first answer only.
    if (m_ui->comboBoxOrg->count() == 0) {
        if (conf.orgInfos.size() > 1) {
            m_ui->comboBoxOrg->clear();
            for (const Lyn::OrgInfo& org : conf.orgInfos) {
                addItem(m_ui->comboBoxOrg, org.org_name, org.org_id);
                m_ui->comboBoxOrg->setItemData(m_ui->comboBoxOrg->count() - 1, org.org_name, Qt::ToolTipRole);
            }
            const int current = m_ui->comboBoxOrg->findData(conf.orgId, Qt::UserRole);
            if (current >= 0) m_ui->comboBoxOrg->setCurrentIndex(current);
            setOrgGroupVisible(true);
        } else {
            setOrgGroupVisible(false);
        }
    }

    m_searchBox->clear();
    // The pickers now show "all" and the box is empty: the record must not keep the old organisation's
    // conditions, or courses would stay hidden with no visible cause.
    m_filterData.subject_id = 0;
    m_filterData.grade_id = 0;
    m_filterData.content.clear();

    delete m_deptPicker;
    m_deptPicker = new PSelectDepartmentWidget(conf.deptInfos, nullptr);
    connect(m_deptPicker, &PSelectDepartmentWidget::sigDeptSelected, this, &PSupervisionFilterToolbar::onDeptSelected);
    // The pop-up opens on the tree's root.
    m_rootDeptId = m_deptPicker->getCurrentInfo().dept_id;
    const bool reported = applyDept(m_deptPicker->getCurrentInfo());
    if (!reported && m_filterData != before) emit sigFilterDataChanged(m_filterData);

    m_ui->comboBoxOrg->blockSignals(false);
}

void PSupervisionFilterToolbar::clearConf() {
    RUV_LOG_WARNING(QStringLiteral("organisation configuration missing: categories, levels and departments cleared"));
    init(Lyn::GetOrgConfReponse());
}

void PSupervisionFilterToolbar::onDeptSelected(Lyn::DeptInfo info) { applyDept(info); }

bool PSupervisionFilterToolbar::applyDept(const Lyn::DeptInfo& info) {
    // The root stands for the whole organisation: no department condition, so a course whose department
    // the tree does not know (none, or one added since) stays on the wall until the user narrows it.
    const bool whole = !m_deptPicker || info.dept_id == m_rootDeptId;
    const QList<int> ids = whole ? QList<int>() : m_deptPicker->getSelectedIds();
    RUV_LOG_INFO(QStringLiteral("info=%1,dept_id_list=%2").arg(info.toLogString(), Ruv::listToLogString(ids)));
    // The control shows the department in any case: a new tree's root replaces the last one's choice.
    m_ui->comboBoxDept->clear();
    m_ui->comboBoxDept->addItem(info.dept_name);
    // From now on the control only shows the choice and opens the pop-up.
    m_ui->comboBoxDept->setEnabled(false);
    if (ids == m_filterData.dept_id_list) return false;
    m_filterData.dept_id_list = ids;
    emit sigFilterDataChanged(m_filterData);
    return true;
}

void PSupervisionFilterToolbar::onGradeIndexChanged(int index) {
    const int id = m_ui->comboBoxGrade->itemData(index, Qt::UserRole).toInt();
    RUV_LOG_INFO(QStringLiteral("id=%1,m_filterData=%2").arg(id).arg(m_filterData.toLogString()));
    if (id == m_filterData.grade_id) return;
    m_filterData.grade_id = id;
    emit sigFilterDataChanged(m_filterData);
}

void PSupervisionFilterToolbar::onSubjectIndexChanged(int index) {
    const int id = m_ui->comboBoxSubject->itemData(index, Qt::UserRole).toInt();
    RUV_LOG_INFO(QStringLiteral("id=%1,m_filterData=%2").arg(id).arg(m_filterData.toLogString()));
    if (id == m_filterData.subject_id) return;
    m_filterData.subject_id = id;
    emit sigFilterDataChanged(m_filterData);
}

void PSupervisionFilterToolbar::onSearchTextChagned(const QString& text) {
    // A name or a phone number: only its length goes into the log.
    RUV_LOG_INFO(QStringLiteral("text=%1,m_filterData=%2").arg(text.size()).arg(m_filterData.toLogString()));
    if (text == m_filterData.content) return;
    m_filterData.content = text;
    emit sigFilterDataChanged(m_filterData);
}

void PSupervisionFilterToolbar::onSearchNeeded() { onSearchTextChagned(m_searchBox->GetCurrText()); }

void PSupervisionFilterToolbar::onOrgIndexChanged(int index) {
    emit sigOrgChanged(m_ui->comboBoxOrg->itemData(index, Qt::UserRole).toInt());
}

bool PSupervisionFilterToolbar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->comboBoxDept && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_deptPicker) {
            m_deptPicker->move(m_ui->comboBoxDept->mapToGlobal(QPoint(0, m_ui->comboBoxDept->height() + kPickerGap)));
            m_deptPicker->hide();
            m_deptPicker->show();
        }
        // The control never opens its own list.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PSupervisionFilterToolbar::setGap(QSpacerItem* gap, int width) {
    gap->changeSize(width, width > 0 ? kGapHeight : 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

void PSupervisionFilterToolbar::setOrgGroupVisible(bool visible) {
    m_ui->labelOrg->setVisible(visible);
    m_ui->comboBoxOrg->setVisible(visible);
    setGap(m_ui->gapB2, visible ? kControlGap : 0);
    setGap(m_ui->gapA3, visible ? kLabelGap : 0);
    m_ui->horizontalLayout->invalidate();
}

void PSupervisionFilterToolbar::setDeptGroupVisible(bool visible) {
    m_ui->labelDept->setVisible(visible);
    m_ui->comboBoxDept->setVisible(visible);
    setGap(m_ui->gapB3, visible ? kControlGap : 0);
    setGap(m_ui->gapA4, visible ? kLabelGap : 0);
    m_ui->horizontalLayout->invalidate();
}
