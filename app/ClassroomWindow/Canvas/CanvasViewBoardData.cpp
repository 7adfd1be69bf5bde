// Board data files of the canvas: the main board saved into a board file for the save dialog, a board
// file loaded after a confirmation, and undo on the displayed board.
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Board/PBoardSaveDialog.h"
#include "ClassroomWindow/Canvas/CanvasView.h"

#include <QFile>
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/ToastWidget.h"

namespace Lyn {

namespace {
// mainBoardWidget finds the main board by this id alone and does not look at the view's type.
constexpr quint16 kMainBoardId = 1;
constexpr int kToastMs = 3000;
constexpr int kToastBelowTop = 20;
// Pixels taken off each side of the window's rect for the message box's mask: an 800 x 600 window
// gives a mask of 790 x 590 at (5, 5).
constexpr int kMaskInset = 5;
}  // namespace

// The member is a QPointer, so the result is null before the view exists and again once it has
// been destroyed.
PGiveLikesView* CanvasView::giveLikesView() const { return m_giveLikesView.data(); }

// QMap::value gives null while id 1 has no view, so the result needs a check, as in the save and
// load handlers.
CoursewareBaseWidget* CanvasView::mainBoardWidget() const { return m_cwWidgetMap.value(kMainBoardId); }

void CanvasView::showTopToast(const QString& text) const {
    // 20 pixels below the canvas's top edge, in the frame the canvas sits in when it has one.
    QWidget* parent = parentWidget() ? parentWidget() : const_cast<CanvasView*>(this);
    // The toast is placed in its parent's coordinates, so the canvas's own offset is added: a
    // canvas at y 64 gives 84, a canvas without a parent gives 20.
    const int top = parentWidget() ? y() + kToastBelowTop : kToastBelowTop;
    ToastWidget::Display2(parent, text, top, kToastMs);
}

// Saves the main board whichever view is displayed. The data goes into a cache file first, and the
// dialog gets that file's path once the write has brought something.
void CanvasView::doSaveDataRequested() {
    CoursewareBaseWidget* main = mainBoardWidget();
    BoardView* board = main ? main->GetBoardView() : nullptr;
    if (!board) return;
    // The course name comes from the server: it must stay one file name inside the cache folder.
    const QString courseName = PPathManager::sanitizeFileName(m_courseInfo.course_name);
    // Both values go in by one arg call, so a "%2" inside the course name stays as it is. The time
    // goes down to the second: two saves of a course within one second share a path.
    const QString name = QStringLiteral("%1_%2.bs")
                             .arg(courseName, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString path = PPathManager::getInstance()->joinUserCachePath(QStringLiteral("bs"), name);
    // A result of zero or less counts as nothing saved, and the dialog stays closed.
    if (board->doSaveDataToFile(path) <= 0) {
        // An empty or unwritten board leaves no file behind in the cache.
        QFile::remove(path);
        showTopToast(Locale::Text("IDS_BOARD_DATA_EMPTY"));
        return;
    }
    m_boardSaveDialog->show();
    // The dialog gets the course name as it is in the course info; the sanitized form serves for
    // the file name.
    m_boardSaveDialog->setCourseName(m_courseInfo.course_name);
    m_boardSaveDialog->setBackgroundColor(BoardView::getBackgroundColor());
    m_boardSaveDialog->setDataFile(path);
}

// The id tells which way of saving ended: 0 cloud, 1 local file, 2 picture. A failure has one
// message for every id, and a success with another id is logged without a toast.
void CanvasView::onSaveFinished(int id, bool ok) {
    const char* key = nullptr;
    if (!ok) {
        key = "IDS_SAVE_BOARD_DATA_FAILED";
    } else if (id == 0) {
        key = "IDS_SAVE_TO_CLOUD_SUCCESS";
    } else if (id == 1) {
        key = "IDS_SAVE_TO_LOCAL_SUCCESS";
    } else if (id == 2) {
        key = "IDS_SAVE_TO_PIC_SUCCESS";
    }
    const QString message = key ? Locale::Text(key) : QString();
    RUV_LOG_INFO(QStringLiteral("msg=%1").arg(message) + QStringLiteral(" id=%1").arg(id) +
                 QStringLiteral(" ok=%1").arg(ok));
    if (!message.isEmpty()) showTopToast(message);
}

// Asks for a file and hands it to doLoadDataFromFile. Nothing is asked while the main board has no
// view.
void CanvasView::doLoadDataRequested() {
    CoursewareBaseWidget* main = mainBoardWidget();
    if (!main || !main->GetBoardView()) return;
    // The documents folder is the starting point until a file has been chosen; from then on the
    // dialog opens in the folder of the last choice.
    if (m_dataLocalDefalutPath.isEmpty()) {
        m_dataLocalDefalutPath = PPathManager::getInstance()->getLocation(QStandardPaths::DocumentsLocation);
    }
    const QString caption = Locale::Text("IDS_LOAD_DATA");
    const QString filter = QStringLiteral("Data (*.bs)");
    const QString file = m_openFileProvider
                             ? m_openFileProvider(window(), caption, m_dataLocalDefalutPath, filter)
                             : QFileDialog::getOpenFileName(window(), caption, m_dataLocalDefalutPath, filter);
    // An empty name means that nothing was chosen, and the remembered folder stays as it was.
    if (file.isEmpty()) return;
    m_dataLocalDefalutPath = QFileInfo(file).absolutePath();
    RUV_LOG_INFO(QStringLiteral("m_dataLocalDefalutPath=%1").arg(m_dataLocalDefalutPath) + QLatin1Char(' ') +
                 QStringLiteral("fileName=%1").arg(file));
    doLoadDataFromFile(file);
}

void CanvasView::doLoadDataFromFile(const QString& path) {
    RUV_LOG_INFO(QStringLiteral("filePath=%1").arg(path));
    if (path.isEmpty() || !m_currDisplayWidget) return;
    QWidget* top = window();
    const QRect mask = top->rect().adjusted(kMaskInset, kMaskInset, -kMaskInset, -kMaskInset);
    // The lambda runs on confirmation, when the canvas may already be gone. It therefore holds a
    // guarded pointer and its own copy of the path instead of this and the reference parameter.
    QPointer<CanvasView> self(this);
    const QString file = path;
    auto confirmed = [self, file] {
        // The displayed view is read again here, since it can have changed between the question
        // and the answer.
        if (!self || !self->m_currDisplayWidget) return;
        CoursewareBaseWidget* shown = self->m_currDisplayWidget;
        if (shown->GetType() == CW_BOARD) {
            if (BoardView* board = shown->GetBoardView()) board->setVerticalScrollBarPosition(0);
            shown->SetTopWidget();
        } else {
            CoursewareBaseWidget* first = nullptr;
            // The map runs in ascending id order, so this picks the board with the lowest id: with
            // boards 1 and 4 open, board 1.
            for (CoursewareBaseWidget* view : qAsConst(self->m_cwWidgetMap)) {
                if (view->GetType() == CW_BOARD) {
                    first = view;
                    break;
                }
            }
            // Without an open board there is nothing to load into, and the file is left alone.
            if (!first) return;
            if (BoardView* board = first->GetBoardView()) board->setVerticalScrollBarPosition(0);
            first->SetTopWidget();
            RUV_LOG_INFO(QStringLiteral("switch board page"));
            self->SetCurrDisplayWidget(first);
        }
        // Read once more, since the branch above may have switched views; the file is loaded just
        // when the view now displayed is a board.
        CoursewareBaseWidget* target = self->m_currDisplayWidget;
        BoardView* board = target && target->GetType() == CW_BOARD ? target->GetBoardView() : nullptr;
        if (!board) return;
        board->doLoadDataFromFile(file, true);
    };
    CustomMsgBox::InformationWithShow(top, Locale::Text("IDS_TIP"), Locale::Text("IDS_LOAD_CLEAR_DATA_TOOLTIP"),
                                      confirmed, {}, CustomMsgBox::ConfirmAndCancel, Locale::Text("IDS_CLEAR_LOAD"),
                                      Locale::Text("IDS_CANCEL"), mask);
}

void CanvasView::doUndoRequested(bool undo) {
    if (BoardView* board = getCurrentView()) board->doUndoRequested(undo);
}

}  // namespace Lyn
