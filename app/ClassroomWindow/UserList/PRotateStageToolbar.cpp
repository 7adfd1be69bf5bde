/*
 * Ties three combo boxes, a switch and two action buttons to the stage and user managers. A pick
 * in a box becomes an item index, applyChoice turns that into the number stored on the item, and a
 * stage manager setter receives it. In the other direction, manager signals reload the boxes while
 * their own signals are blocked, so displaying a value does not send it back. The rotating state
 * decides whether the boxes are enabled and the operation area is visible.
 */
#include "ClassroomWindow/UserList/PRotateStageToolbar.h"

#include <QAbstractItemView>
#include <QElapsedTimer>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ToastWidget.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"
#include "ui_PRotateStageToolbar.h"

namespace {
constexpr int kComboWidth = 54;
constexpr QSize kActionSize(24, 24);

QString text(const char* id) { return Lyn::Locale::Text(id); }

void setupAction(PUClickeWidget* button, const char* tip, const char* image) {
    RORirode::setObjectNameWidthUpdateStyle(button, QStringLiteral("SVGCommonBtn"));
    button->setUseDefaultPaint(false);
    button->setMouseTracking(true);
    RORirode::setWidgetSize(button, kActionSize);
    button->setOpenPointingHandCursor(true);
    button->setBackgroundImage(RORirode::getSourcePath(QString::fromLatin1(image)));
    button->setToolTip(text(tip));
}
}  // namespace

PRotateStageToolbar::PRotateStageToolbar(QWidget* parent) : QWidget(parent), m_ui(new Ui::PRotateStageToolbar) {
    m_ui->setupUi(this);
    setWindowTitle(QString());
    // Has to be filled before the styling loop and before init(), since updateComboxBoxEnable
    // reaches the boxes through this list.
    m_comboList = {m_ui->comboBoxUser, m_ui->comboBoxLoop, m_ui->comboBoxSecs};
    m_ui->labelRotateStage->setObjectName(QStringLiteral("UserListValue"));
    m_ui->labelRotateStage->setText(text("IDS_CAROUSEL"));
    m_ui->btnRotateStage->setObjectName(QStringLiteral("UserListView_openCarouselBtn"));
    m_ui->btnRotateStage->setText(QString());
    m_ui->btnRotateStage->setFixedSize(42, 20);
    m_ui->btnRotateStage->setCursor(Qt::PointingHandCursor);
    m_ui->btnRotateStage->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    for (QLabel* label : {m_ui->labelUser, m_ui->labelLoop, m_ui->labelSecs}) {
        label->setObjectName(QStringLiteral("UserListValue"));
    }
    m_ui->labelUser->setText(text("IDS_STUDENT"));
    m_ui->labelLoop->setText(text("IDS_LOOP"));
    m_ui->labelSecs->setText(QStringLiteral("%1/%2").arg(text("IDS_SECOND"), text("IDS_TEMES")));
    for (QComboBox* box : qAsConst(m_comboList)) {
        box->setObjectName(QStringLiteral("PComboBox"));
        box->setMinimumWidth(kComboWidth);
        box->setMaximumWidth(kComboWidth);
        box->view()->setMinimumWidth(kComboWidth);
    }
    setupAction(m_ui->btnCloseAllMic, "IDS_GLOBAL_CLOSE_MICROPHONE", ":/style/svg/Common/btn_mic_allclosed_nor.svg");
    setupAction(m_ui->btnStageOffAll, "IDS_STAGE_OFF_ALL", ":/style/svg/Common/btn_camera_alldown_nor.svg");

    init();

    // Only now: filling the boxes above must never reach the stage manager.
    connect(m_ui->comboBoxUser, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PRotateStageToolbar::onUserCurrentIndexChanged);
    connect(m_ui->comboBoxLoop, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PRotateStageToolbar::onLoopCurrentIndexChanged);
    connect(m_ui->comboBoxSecs, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PRotateStageToolbar::onSecsCurrentIndexChanged);
    connect(m_ui->btnRotateStage, &QPushButton::clicked, this, &PRotateStageToolbar::onSwitchClicked);
    connect(m_ui->btnCloseAllMic, &PUClickeWidget::sigClicked, this, &PRotateStageToolbar::onCloseAllMic);
    connect(m_ui->btnStageOffAll, &PUClickeWidget::sigClicked, this, &PRotateStageToolbar::onStageOffAll);
}

PRotateStageToolbar::~PRotateStageToolbar() { delete m_ui; }

// The value is stored under m_itemDataRole, not Qt's default user role, so it must be read back
// with the same role; currentData() without a role would not find it.
void PRotateStageToolbar::addComboxItem(QComboBox* box, const QString& itemText, const QVariant& value) {
    if (!box) return;
    box->addItem(QIcon(), itemText);
    const int last = box->count() - 1;
    box->setItemText(last, itemText);
    box->setItemData(last, value, m_itemDataRole);
}

// Selects by stored value, not by text or position, and the first match wins. In the seconds box
// 30 gives index 2, while 45 matches nothing and leaves index -1.
void PRotateStageToolbar::setComboxIndex(QComboBox* box, const QVariant& value) {
    if (!box) return;
    const bool blocked = box->blockSignals(true);
    int match = -1;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i, m_itemDataRole) == value) {
            match = i;
            break;
        }
    }
    // A value the box does not offer shows no choice rather than one that is not running.
    box->setCurrentIndex(match);
    // Puts back the earlier blocking state instead of simply unblocking, so a caller that had
    // already blocked the box keeps it blocked.
    box->blockSignals(blocked);
}

void PRotateStageToolbar::resetLoopObjectTypeComboBox() {
    QComboBox* box = m_ui->comboBoxUser;
    PStageManager* stage = PStageManager::getInstance();
    // The first item is always value 0; the second carries 2 in a group class and 1 otherwise.
    // When a class turns into a group class, the stored 1 differs from 2 and the box is rebuilt;
    // on the next call both are 2 and only the selection is updated.
    const int second = stage->isGroup() ? 2 : 1;
    // Rebuilt only when the class's kind changed what is offered: a choice made in the box itself comes
    // back here through the manager, and the box is not emptied under its own signal.
    if (box->count() != 2 || box->itemData(1, m_itemDataRole) != QVariant(second)) {
        // Emptying and refilling the box moves its current index. Once the box is connected, those
        // moves would reach the manager as if the user had made a choice.
        const bool blocked = box->blockSignals(true);
        box->clear();
        addComboxItem(box, text("IDS_SINGLE"), 0);
        if (second == 2) {
            addComboxItem(box, text("IDS_GROUPNAME"), 2);
        } else {
            addComboxItem(box, text("IDS_MUTIL"), 1);
        }
        box->blockSignals(blocked);
    }
    setComboxIndex(box, stage->getLoopObjectType());
}

// Works in a fixed order: fill the boxes, select the manager's values, set the enabled state, then
// subscribe to later changes. Selecting earlier would find no items to match.
void PRotateStageToolbar::init() {
    PStageManager* stage = PStageManager::getInstance();
    {
        const bool blocked = m_ui->comboBoxLoop->blockSignals(true);
        m_ui->comboBoxLoop->clear();
        addComboxItem(m_ui->comboBoxLoop, text("IDS_ORDER"), 0);
        addComboxItem(m_ui->comboBoxLoop, text("IDS_RANDOM"), 1);
        m_ui->comboBoxLoop->blockSignals(blocked);
    }
    {
        const bool blocked = m_ui->comboBoxSecs->blockSignals(true);
        m_ui->comboBoxSecs->clear();
        // The number of seconds is both the label and the stored value, so the manager receives 15
        // for the second item, not its index 1.
        for (int seconds : {10, 15, 30, 60})
            addComboxItem(m_ui->comboBoxSecs, QStringLiteral("%1").arg(seconds), seconds);
        m_ui->comboBoxSecs->blockSignals(blocked);
    }
    onLoopSettingsChanged();
    updateComboxBoxEnable(stage->IsRotatingStage());
    // The unique connection type keeps a repeated init() from making each manager signal run its
    // slot twice.
    connect(stage, &PStageManager::sigRotatingChanged, this, &PRotateStageToolbar::onRotatingChanged,
            Qt::UniqueConnection);
    connect(stage, &PStageManager::sigLoopSettingsChanged, this, &PRotateStageToolbar::onLoopSettingsChanged,
            Qt::UniqueConnection);
}

void PRotateStageToolbar::onLoopSettingsChanged() {
    PStageManager* stage = PStageManager::getInstance();
    // The object types offered depend on the class (single or group), which may have changed as well.
    resetLoopObjectTypeComboBox();
    setComboxIndex(m_ui->comboBoxLoop, stage->getLoopType());
    setComboxIndex(m_ui->comboBoxSecs, stage->getLoopTimeType());
}

// Index -1 means the box has no selection, so nothing is sent. Otherwise the stored value is
// converted first: index 2 in the seconds box yields 30, and setLoopTimeType(30) is called. Since
// apply is a plain function pointer, the lambdas passed in cannot capture anything and fetch the
// manager themselves.
void PRotateStageToolbar::applyChoice(QComboBox* box, int index, void (*apply)(int)) {
    RUV_LOG_INFO(QStringLiteral("index=%1").arg(RuvDebugString(index)));
    if (index < 0) return;
    bool ok = false;
    const int value = box->itemData(index, m_itemDataRole).toInt(&ok);
    if (ok) apply(value);
}

void PRotateStageToolbar::onUserCurrentIndexChanged(int index) {
    applyChoice(m_ui->comboBoxUser, index, [](int v) { PStageManager::getInstance()->setLoopObjectType(v); });
}

void PRotateStageToolbar::onLoopCurrentIndexChanged(int index) {
    applyChoice(m_ui->comboBoxLoop, index, [](int v) { PStageManager::getInstance()->setLoopType(v); });
}

void PRotateStageToolbar::onSecsCurrentIndexChanged(int index) {
    applyChoice(m_ui->comboBoxSecs, index, [](int v) { PStageManager::getInstance()->setLoopTimeType(v); });
}

void PRotateStageToolbar::onSwitchClicked() {
    Ruv::RuvLogFuncHelper logger(QString::fromLatin1(Q_FUNC_INFO), QString::fromLatin1(__FILE__),
                                 QString::number(__LINE__));
    QElapsedTimer clock;
    clock.start();
    PStageManager* stage = PStageManager::getInstance();
    stage->setIsRotatingStage(!stage->IsRotatingStage(), true);
    // The state is read back from the manager instead of assuming the request took effect. If
    // rotation did not change, this returns the button's check mark and the boxes to what the
    // manager reports.
    updateComboxBoxEnable(stage->IsRotatingStage());
    RUV_LOG_INFO(QStringLiteral("elapsed=%1").arg(RuvDebugString(clock.elapsed())));
}

// The settings are reloaded before the boxes are enabled, so they already show the manager's
// current values when the teacher can use them.
void PRotateStageToolbar::onRotatingChanged(bool isRotating) {
    RUV_LOG_INFO(QStringLiteral("isRotating=%1").arg(RuvDebugString(isRotating)));
    onLoopSettingsChanged();
    updateComboxBoxEnable(isRotating);
}

void PRotateStageToolbar::updateComboxBoxEnable(bool rotating) {
    for (QComboBox* box : qAsConst(m_comboList)) box->setEnabled(rotating);
    m_ui->btnRotateStage->setChecked(rotating);
    m_ui->widget_op->setVisible(rotating);
    // The spacer is narrow while the operation area is visible and wide while it is hidden, taking
    // up the room that area leaves.
    m_ui->horizontalSpacerWide->changeSize(rotating ? 297 : 620, 20, QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A layout does not notice that one of its spacers changed size, so without this call it could
    // keep using the old geometry.
    m_ui->horizontalLayout->invalidate();
}

void PRotateStageToolbar::onCloseAllMic() {
    // The toast says what the room was asked, so only once it was.
    const bool sent = PUserManager::getInstance()->setUserMicState(0, false);
    Lyn::ToastWidget::Display(window(), text(sent ? "IDS_CLOSE_MICROPHONE_ON" : "IDS_CLOSE_MICROPHONE_FAILED"),
                              kToastMs);
}

// As with the microphones, the manager's return value picks the done or the failed text, and the
// toast is given the top-level window, not this toolbar.
void PRotateStageToolbar::onStageOffAll() {
    const bool sent = PStageManager::getInstance()->setAllUserStage(false);
    Lyn::ToastWidget::Display(window(), text(sent ? "IDS_STAGE_OFF_ALL_DONE" : "IDS_STAGE_OFF_ALL_FAILED"), kToastMs);
}
