/*
 * Fills a page-sized placeholder with a picture, a line of text and a button according to the
 * panel type. setPanelType is the entry for a whole state: it takes text key and picture path from
 * one table and passes them to SetText and SetIcon, which a caller may also use alone to replace
 * one part. The movie of an animated picture lives in m_movie and belongs to the panel, so SetIcon
 * takes the old one down before it shows anything new. A click on the button is only passed on as
 * a signal.
 */
#include "MainWindow/Schedule/TipPanel.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "Base/Locale.h"
#include "Common/ui/MovieLabel.h"

namespace Lyn {

namespace {

struct PanelLook {
    const char* text;
    const char* picture;
};

// A null text or picture means the panel shows none; setPanelType turns it into an empty string.
// Types without a case of their own, PanelNone among them, end up with neither.
PanelLook lookOf(TipPanel::PanelType type) {
    switch (type) {
        case TipPanel::PanelLoading:
            return {"IDS_GETTING_COURSE_LIST", ":/Image/Content/schedule/loading.gif"};
        case TipPanel::PanelNoClass:
            return {nullptr, ":/Image/Content/schedule/image_no_class.png"};
        case TipPanel::PanelNoHistory:
            return {"IDS_NO_HISTORY_COURSE_TIP", ":/Image/Content/schedule/image_no_history.png"};
        case TipPanel::PanelNoSearchResult:
            return {"IDS_NO_SEARCH_RESULT", ":/Image/Content/schedule/image_no_result.png"};
        case TipPanel::PanelNetError:
            return {"IDS_NET_EXCEPTION", ":/Image/Content/schedule/image_no_network.png"};
        case TipPanel::PanelSearching:
            return {nullptr, ":/Image/Content/schedule/image_searching.png"};
        default:
            return {nullptr, nullptr};
    }
}

// The pictures are shown at half their pixel size, with halves rounded away from zero: 25 becomes
// 13. An invalid size of -1 by -1 stays -1 by -1, so the validity check in SetIcon still works
// after halving.
QSize half(const QSize& size) {
    return QSize(static_cast<int>(std::lround(size.width() * 0.5)), static_cast<int>(std::lround(size.height() * 0.5)));
}

}  // namespace

TipPanel::TipPanel(QWidget* parent)
    : QFrame(parent), m_icon(new MovieLabel(this)), m_text(new QLabel(this)), m_try(new QPushButton(this)) {
    setObjectName(QStringLiteral("TipPanel"));
    m_text->setObjectName(QStringLiteral("TipPanelText"));
    m_text->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_try->setFlat(true);
    m_try->setObjectName(QStringLiteral("TipPanel_try"));
    m_try->setText(Locale::Text("IDS_TRY"));
    m_try->setCursor(Qt::PointingHandCursor);
    m_try->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_try->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addSpacing(25);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_text);
    row->addWidget(m_try);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch();
    connect(m_try, &QPushButton::clicked, this, &TipPanel::signal_tryClicked);
}

void TipPanel::setPanelType(PanelType type) {
    m_type = type;
    const PanelLook look = lookOf(type);
    SetText(look.text ? Locale::Text(look.text) : QString());
    SetIcon(look.picture ? QString::fromLatin1(look.picture) : QString());
    m_try->setVisible(type == PanelNoClass);
}

void TipPanel::SetText(const QString& text) {
    m_text->setText(text);
    // A hidden label takes no room in its row, so without text the button is centred alone.
    m_text->setVisible(!text.isEmpty());
}

void TipPanel::SetIcon(const QString& path) {
    if (m_movie) {
        // The label must let go of the movie before it is deleted.
        m_icon->setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
    if (path.contains(QLatin1String("gif"))) {
        const QSize shown = half(QImageReader(path).size());
        m_movie = new QMovie(path, QByteArray(), this);
        m_movie->setScaledSize(shown);
        m_icon->setFixedSize(shown.isValid() ? shown : QSize(0, 0));
        m_icon->setMovie(m_movie);
        if (m_icon->isVisible()) m_icon->startMovie();
        return;
    }
    // An empty path gives a null pixmap of size 0 by 0, and the label shrinks to nothing.
    const QPixmap pixmap(path);
    m_icon->setPixmap(pixmap);
    m_icon->setFixedSize(half(pixmap.size()));
    // The label is half as large as the pixmap, so the picture has to be scaled to fit it.
    m_icon->setScaledContents(true);
}

void TipPanel::SetTryDisabled(bool disabled) { m_try->setDisabled(disabled); }

}  // namespace Lyn
