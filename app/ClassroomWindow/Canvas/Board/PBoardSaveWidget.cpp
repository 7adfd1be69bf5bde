/*
 * Previews a saved board and keeps it as a cloud upload, a local board file or a picture.
 * setDataFile loads the cache copy into the preview; a click then picks a target path and runs the
 * chosen save. Local and picture saves report their result at once, whereas a cloud save renames
 * the cache copy, queues it and reports when the upload queue signals an outcome. Until then the
 * file is tracked by its local path in m_pendingCloudSaves, with its address in the queue in
 * m_cloudNetPaths and an already reported failure in m_failedCloudSaves. These three have to
 * change together.
 */
#include "ClassroomWindow/Canvas/Board/PBoardSaveWidget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/PUIconButton.h"
#include "Common/ui/RORirode.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"

namespace {

// The number of board units that make up one page height; setDataFile uses it to turn a board
// extent into scene height.
constexpr int kPageUnits = 10800;
constexpr int kPictureWidth = 1080;
constexpr int kWatermarkLeft = 40;
constexpr int kWatermarkBottom = 36;

// The default for m_saveFileProvider. It blocks until the user decides and returns an empty string
// when the dialog is cancelled, which getSaveFilePath passes on as "nothing chosen".
QString defaultSaveFile(QWidget* parent, const QString& caption, const QString& path, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, path, filter, nullptr, QFileDialog::DontUseNativeDialog);
}

QString colorText(const QColor& color) {
    return QStringLiteral("(name=%1,r=%2,g=%3,b=%4,a=%5)")
        .arg(color.name(QColor::HexArgb))
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

}  // namespace

// Holds plain pointers to the widgets it creates. They belong to the form widget through Qt's
// parent relation, so destroying this struct does not delete them.
struct PBoardSaveWidget::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* widget_view = nullptr;
    PUIconButton* btn_icloud = nullptr;
    PUIconButton* btn_local = nullptr;
    PUIconButton* btn_pic = nullptr;

    void setupUi(QWidget* form) {
        form->setObjectName(QStringLiteral("PBoardSaveWidget"));
        form->resize(542, 378);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(20, 20, 20, 27);
        widget_view = new QWidget(form);
        widget_view->setObjectName(QStringLiteral("widget_view"));
        widget_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        widget_view->setStyleSheet(QStringLiteral(".QWidget{background:transparent}"));
        verticalLayout->addWidget(widget_view);
        verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        // The expanding spacers at both ends of the row take the spare width equally, which keeps
        // the three buttons centred with fixed gaps of 66 between them.
        row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btn_icloud = new PUIconButton(form);
        btn_icloud->setObjectName(QStringLiteral("btn_icloud"));
        row->addWidget(btn_icloud);
        row->addItem(new QSpacerItem(66, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        btn_local = new PUIconButton(form);
        btn_local->setObjectName(QStringLiteral("btn_local"));
        row->addWidget(btn_local);
        row->addItem(new QSpacerItem(66, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        btn_pic = new PUIconButton(form);
        btn_pic->setObjectName(QStringLiteral("btn_pic"));
        row->addWidget(btn_pic);
        row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(row);
    }
};

PBoardSaveWidget::PBoardSaveWidget(QWidget* parent)
    : QWidget(parent),
      form(std::make_unique<Form>()),
      m_saveFileProvider(defaultSaveFile),
      m_clock([] { return QDateTime::currentDateTime(); }) {
    // Must run before initUI, which fills widget_view and sets up the buttons created here.
    form->setupUi(this);
    setStyleSheet(QStringLiteral("#PBoardSaveWidget{\nbackground:#ffffff;\n}"));
    setAttribute(Qt::WA_StyledBackground, true);
    initUI();
    Lyn::FileSystemUploadTableModel* queue = Lyn::FileSystemUploadTableModel::getModelInstance();
    connect(queue, &Lyn::FileSystemUploadTableModel::oneTaskFinished, this, &PBoardSaveWidget::onOneTaskFinished);
    // The queue reports failures only through its rows: an entry that errs, or one the user removes.
    const auto checkFailures = [this, queue] {
        // A copy, because the loop body takes entries out of m_pendingCloudSaves while walking
        // through the paths.
        const QStringList pending = m_pendingCloudSaves;
        for (const QString& path : pending) {
            // The queue's entry is looked up by the address stored when the save was queued, so
            // m_cloudNetPaths needs an entry for each pending path.
            const Lyn::UploadFileInfoItem* item = queue->findItemByNetPath(m_cloudNetPaths.value(path));
            if (item && item->err() == Lyn::UPLOAD_NO_ERROR) {
                // On its way (again, after a retry): its outcome is still to come.
                m_failedCloudSaves.remove(path);
                continue;
            }
            if (item) {
                // The same failed row can be seen again on any later change of the queue;
                // onUploadFailed reports it just once.
                onUploadFailed(item);
                continue;
            }
            // Removed by the user: it will not arrive, and nothing is left to retry it from.
            const bool reported = m_failedCloudSaves.remove(path);
            m_pendingCloudSaves.removeAll(path);
            m_cloudNetPaths.remove(path);
            QFile::remove(path);
            // Emitted after the bookkeeping and the file are gone, so a receiver that starts
            // another save meets a settled state.
            if (!reported) emit sigSaveFinished(ButtonCloud, false);
        }
    };
    connect(queue, &QAbstractItemModel::dataChanged, this, checkFailures);
    // The queue drops a row by resetting itself; after either, an entry no longer found was removed.
    connect(queue, &QAbstractItemModel::rowsRemoved, this, checkFailures, Qt::QueuedConnection);
    connect(queue, &QAbstractItemModel::modelReset, this, checkFailures, Qt::QueuedConnection);
}

// Defined here because the unique pointer needs the complete Form to delete it.
PBoardSaveWidget::~PBoardSaveWidget() = default;

void PBoardSaveWidget::initUI() {
    m_view = new Lyn::PlainBoardView(nullptr);
    auto* layout = new QVBoxLayout(form->widget_view);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setSqueezable(false);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setToolbarViewVisible(false);
    m_view->setIconVisible(false);
    // A preview: nothing of it goes to the room, and it takes no ids of the room's.
    if (Lyn::BoardEventHandler* handler = m_view->getEventHandler()) handler->setLocalOnly();
    const QBrush background(QColor(QStringLiteral("#F6F6F6")));
    m_view->setBackgroundBrush(background);
    if (m_view->scene()) m_view->scene()->setBackgroundBrush(background);
    initBtn(form->btn_icloud, ButtonCloud, Lyn::Locale::Text("IDS_SAVE_TO_ICLOUD"),
            QStringLiteral(":/style/svg//board/btn_bs_icloud.svg"));
    initBtn(form->btn_local, ButtonLocal, Lyn::Locale::Text("IDS_SAVE_TO_LOCAL"),
            QStringLiteral(":/style/svg//board/btn_bs_local.svg"));
    initBtn(form->btn_pic, ButtonPicture, Lyn::Locale::Text("IDS_SAVE_TO_PIC"),
            QStringLiteral(":/style/svg//board/btn_bs_pic.svg"));
}

void PBoardSaveWidget::initBtn(PUIconButton* button, ButtonId id, const QString& text, const QString& iconPath) {
    if (!button) return;
    button->setFixedSize(94, 94);
    button->setIconSize(QSize(40, 40));
    // This id comes back with the click, and onClicked uses it to choose the kind of save.
    button->setId(id);
    button->setText(text);
    // The longest label ("save the picture locally") has to fit the 94-pixel button.
    QFont font = button->font();
    font.setPixelSize(12);
    button->setTextFont(font);
    button->setIcon(RORirode::getSourcePath(iconPath));
    button->setStyleSheet(QString());
    RORirode::setObjectNameWidthUpdateStyle(button, QStringLiteral("PUIconButton1"));
    connect(button, &PUClickeWidget::sigClicked, this, &PBoardSaveWidget::onClicked);
}

void PBoardSaveWidget::setCourseName(const QString& name) {
    // The name comes from the course's record; it must not lead a saved file elsewhere.
    m_courseName = PPathManager::sanitizeFileName(name);
}

void PBoardSaveWidget::setBackgroundColor(const QColor& color) {
    RUV_LOG_INFO(QStringLiteral("color=%1").arg(colorText(color)));
    m_view->setBackgroundBrush(QBrush(color));
    if (m_view->scene()) m_view->scene()->setBackgroundBrush(QBrush(color));
}

// Loads the board file into the preview and sizes the scene to its content. The path is remembered
// because a cloud save moves this very file and discardDataFile deletes it.
void PBoardSaveWidget::setDataFile(const QString& path) {
    m_dataFilePath = path;
    const QSize saved = Lyn::GetLocalViewSize();
    // The local view size is shared beyond this widget. It is switched to the preview's size for
    // the load and put back at the end, so a return added in between would leave the rest of the
    // program with the preview's size.
    Lyn::SetLocalViewSize(m_view->width(), m_view->height());
    m_view->verticalScrollBar()->setValue(0);
    const int y = m_view->doLoadDataFromFile(path, false);
    // At least one page is shown. A y of 5000 gives 10800 units, one page; a y of 16092 gives
    // 16200 units, which at a page height of 378 becomes a scene height of 567.
    const int extent = std::max(y + 108, kPageUnits);
    QRectF rect = m_view->sceneRect();
    // Multiplied in 64 bits, since units times pixels can pass the int range on a long board
    // before the division brings it down.
    rect.setHeight(static_cast<qint32>(static_cast<qint64>(extent) * m_view->getPageHeight() / kPageUnits));
    m_view->setSceneRect(rect);
    RUV_LOG_INFO(QStringLiteral("y=%1").arg(y) + QStringLiteral(",") +
                 QStringLiteral("rect=%1").arg(RuvDebugString(rect)) + QStringLiteral(",") +
                 QStringLiteral("filePath=%1").arg(path) + QStringLiteral(",") +
                 QStringLiteral("size=%1").arg(RuvDebugString(saved)) + QStringLiteral(",") +
                 QStringLiteral("m_view->size()=%1").arg(RuvDebugString(m_view->size())));
    Lyn::SetLocalViewSize(saved.width(), saved.height());
}

// Returns the full path to save to, or an empty string when the user cancels or the id is unknown.
// For local and picture saves it opens the file dialog and waits; for the cloud it picks a name
// beside the data file without asking.
QString PBoardSaveWidget::getSaveFilePath(int id) {
    const QString baseName =
        QStringLiteral("%1_%2").arg(m_courseName, m_clock().toString(QStringLiteral("yyyyMMddhhmmss")));
    if (id == ButtonCloud) {
        // The name carries seconds: a save in the same second as another one still waiting for its
        // upload takes the next free number.
        const QFileInfo data(m_dataFilePath);
        QString path = QStringLiteral("%1/%2.%3").arg(data.absolutePath(), baseName, QStringLiteral("bs"));
        // Numbers start at 2: if "name.bs" is taken, "name_2.bs" is tried, then "name_3.bs". The
        // data file's own path counts as free, and onClicked then skips the rename.
        for (int n = 2; QFileInfo::exists(path) && path != data.absoluteFilePath(); ++n) {
            path = QStringLiteral("%1/%2_%3.%4").arg(data.absolutePath(), baseName).arg(n).arg(QStringLiteral("bs"));
        }
        return path;
    }
    if (id != ButtonLocal && id != ButtonPicture) {
        RUV_LOG_WARNING(QStringLiteral("id is not support") + QStringLiteral(":") + QStringLiteral("id=%1").arg(id));
        return QString();
    }
    const QString suffix = id == ButtonLocal ? QStringLiteral("bs") : QStringLiteral("png");
    // The first save starts in the documents folder; later ones start in the folder the user chose
    // last.
    if (m_dataLocalDefalutPath.isEmpty()) {
        m_dataLocalDefalutPath = PPathManager::getInstance()->getLocation(QStandardPaths::DocumentsLocation);
    }
    const QString defaultPath = QStringLiteral("%1/%2.%3").arg(m_dataLocalDefalutPath, baseName, suffix);
    const QString filePath = m_saveFileProvider ? m_saveFileProvider(window(), Lyn::Locale::Text("IDS_SAVE_DATA"), defaultPath,
                                                                     QStringLiteral("Data (*.%1)").arg(suffix))
                                                : QString();
    // A cancelled dialog leaves the remembered folder unchanged.
    if (!filePath.isEmpty()) {
        m_dataLocalDefalutPath = QFileInfo(filePath).absolutePath();
        RUV_LOG_INFO(QStringLiteral("m_dataLocalDefalutPath=%1").arg(m_dataLocalDefalutPath) + QStringLiteral(",") +
                     QStringLiteral("filePath=%1").arg(filePath) + QStringLiteral(",") +
                     QStringLiteral("baseName=%1").arg(baseName) + QStringLiteral(",") +
                     QStringLiteral("defaultPath=%1").arg(defaultPath));
    }
    return filePath;
}

// Draws the whole scene rectangle, not just the visible part, at a fixed width of 1080. It relies
// on the scene rectangle that setDataFile fitted to the content.
QImage PBoardSaveWidget::renderPicture() {
    m_view->verticalScrollBar()->setValue(0);
    const QRectF r = m_view->sceneRect();
    // The height follows the scene's shape: 540 by 756 becomes 1080 by 1512. An empty scene gives
    // 0, and the image is then made one pixel high, because a QImage without height is null and
    // cannot be painted on.
    const int height = r.width() > 0 ? static_cast<int>(r.height() * kPictureWidth / r.width()) : 0;
    QImage image(kPictureWidth, std::max(height, 1), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    m_view->render(&painter, QRectF(0, 0, kPictureWidth, height), r.toRect(), Qt::KeepAspectRatio);
    const QImage watermark(QStringLiteral(":/style/png/logo_watermark.png"));
    // The offset is counted from the bottom edge, so the mark stays in the lower left corner
    // however long the board is.
    painter.drawImage(QPoint(kWatermarkLeft, height - watermark.height() - kWatermarkBottom), watermark);
    painter.end();
    return image;
}

void PBoardSaveWidget::discardDataFile() {
    // The cache copy served its purpose once the board is kept elsewhere or the user walks away.
    if (!m_dataFilePath.isEmpty() && !m_pendingCloudSaves.contains(m_dataFilePath)) QFile::remove(m_dataFilePath);
}

void PBoardSaveWidget::onClicked(PUClickeWidget::ID id) {
    const QString filePath = getSaveFilePath(id.id);
    RUV_LOG_INFO(QStringLiteral("id.id=%1").arg(id.id) + QStringLiteral(",") + QStringLiteral("filePath=%1").arg(filePath));
    // Cancelling the file dialog ends here: no signal is sent, so the window stays open and
    // another choice can be made.
    if (filePath.isEmpty()) return;
    bool ok = false;
    if (id.id == ButtonCloud) {
        const QString folder = QStringLiteral("/%1/").arg(Lyn::Locale::Text("IDS_BOARD_DATA"));
        // The data file may already carry the name (made in the same second): nothing to move.
        if ((QFileInfo(m_dataFilePath).absoluteFilePath() == filePath && QFileInfo::exists(filePath)) ||
            QFile::rename(m_dataFilePath, filePath)) {
            // The save is registered before pushFront, because the queue may signal during that
            // call and the handlers ignore paths they do not know.
            m_pendingCloudSaves.append(filePath);
            // The address is the queue's folder plus the file name, and checkFailures later
            // searches the queue for exactly this text.
            m_cloudNetPaths.insert(filePath, folder + QFileInfo(filePath).fileName());
            // The file now belongs to the upload. With the path cleared, closing the window cannot
            // delete it.
            m_dataFilePath.clear();
            Lyn::FileSystemUploadTableModel::getModelInstance()->pushFront(folder, filePath, false);
        } else {
            RUV_LOG_WARNING(QStringLiteral("rename file path error") + QStringLiteral(":") +
                            QStringLiteral("filePath=%1").arg(filePath));
            emit sigNeedClose();
            emit sigSaveFinished(ButtonCloud, false);
            return;
        }
    } else if (id.id == ButtonLocal) {
        ok = m_view->doSaveDataToFile(filePath) >= 0;
    } else {
        const QImage image = renderPicture();
        ok = image.save(filePath);
        RUV_LOG_INFO(QStringLiteral("ok=%1").arg(ok) + QStringLiteral(",") +
                     QStringLiteral("image.size()=%1").arg(RuvDebugString(image.size())) + QStringLiteral(",") +
                     QStringLiteral("filePath=%1").arg(filePath));
    }
    if (id.id != ButtonCloud) discardDataFile();
    // The close request goes out before the result, so the window is already closing when a
    // receiver shows the outcome.
    emit sigNeedClose();
    // A cloud save has no result yet; onOneTaskFinished, onUploadFailed or the check for removed
    // entries sends it later.
    if (id.id != ButtonCloud) emit sigSaveFinished(id.id, ok);
}

void PBoardSaveWidget::onOneTaskFinished(const Lyn::UploadFileInfoItem* item) {
    // The queue also carries uploads started elsewhere; those are not in the pending list and are
    // ignored.
    if (!item || !m_pendingCloudSaves.contains(item->localPath())) return;
    const QString filePath = item->localPath();
    // All three records are cleared before the signal. If the queue then drops the row,
    // checkFailures no longer finds the path and does not report a removal.
    m_pendingCloudSaves.removeAll(filePath);
    m_cloudNetPaths.remove(filePath);
    m_failedCloudSaves.remove(filePath);
    QFile::remove(filePath);
    RUV_LOG_INFO(QStringLiteral("filePath=%1").arg(filePath) + QStringLiteral(",") +
                 QStringLiteral("item->isSucceed()=%1").arg(item->isSucceed()) + QStringLiteral(",") +
                 QStringLiteral("item->errMsg()=%1").arg(item->errMsg()) + QStringLiteral(",") +
                 QStringLiteral("item->err()=%1").arg(static_cast<int>(item->err())));
    emit sigSaveFinished(ButtonCloud, item->isSucceed());
}

void PBoardSaveWidget::onUploadFailed(const Lyn::UploadFileInfoItem* item) {
    if (!item || !m_pendingCloudSaves.contains(item->localPath())) return;
    const QString filePath = item->localPath();
    // The mark lasts while the entry stays in error. checkFailures clears it once a retry is
    // running, so a second failure is reported again, and one save can report false first and true
    // later.
    if (m_failedCloudSaves.contains(filePath)) return;
    m_failedCloudSaves.insert(filePath);
    RUV_LOG_WARNING(QStringLiteral("board upload failed") + QStringLiteral(":") +
                    QStringLiteral("filePath=%1").arg(filePath) + QStringLiteral(",") +
                    QStringLiteral("item->err()=%1").arg(static_cast<int>(item->err())) + QStringLiteral(",") +
                    QStringLiteral("item->errMsg()=%1").arg(item->errMsg()));
    // The queue keeps the entry for a retry, so the file stays and is still followed: a retry that
    // succeeds reports again and deletes it, a removal of the entry deletes it.
    emit sigSaveFinished(ButtonCloud, false);
}
