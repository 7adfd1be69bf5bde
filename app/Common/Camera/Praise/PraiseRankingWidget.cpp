/*
 * Puts a title bar above a fixed-size frame that holds the ranking table, all inside the shadow
 * dialog's content frame.
 */
#include "Common/Camera/Praise/PraiseRankingWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Camera/Praise/PraiseRankingTableView.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/CommonTitleBar.h"

namespace Lyn {

PraiseRankingWidget::PraiseRankingWidget(QWidget* parent) : ShadowDlg(parent) {
    m_tableView = new PraiseRankingTableView(this);
    setFixedSize(kWidth, kHeight);
    // The role is read once, at construction; a later change of role leaves the buttons as they
    // are.
    if (ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) SetDisplayBtns(CloseBtn);

    auto* titleBar = new CommonTitleBar(contentFrame());
    titleBar->SetTitle(Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_RANKING")));
    auto* box = new QVBoxLayout(contentFrame());
    box->setContentsMargins(10, 0, 10, 0);
    box->setSpacing(0);
    box->addWidget(titleBar);
    auto* container = new QFrame(contentFrame());
    container->setObjectName(QStringLiteral("PraiseRankingWidget_container"));
    container->setFixedSize(506, 515);
    auto* row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    // The layout moves the table from the dialog to the container, which owns it from here on. The
    // container is 506 pixels wide, so the table's fixed columns (80 + 150 + 150) leave the count
    // at most 126.
    row->addWidget(m_tableView);
    box->addWidget(container);
}

}  // namespace Lyn
