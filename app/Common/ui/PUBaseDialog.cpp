#include "Common/ui/PUBaseDialog.h"

#include <QPainter>

#include "Common/ui/RORirode.h"

namespace {
// Corner radius of a freshly made skinned widget.
constexpr int kDefaultBorderRadius = 15;
}  // namespace

PUBaseDialog::PUBaseDialog()
    : m_backgroundImages(QString(), QString(), QString(), QString()),
      m_border(kDefaultBorderRadius, 0, Qt::NoPen, QColor(RORirode::getStyleColor(QStringLiteral("#000000")))),
      m_backgroundColor(RORirode::getStyleColor(QStringLiteral("#FFFFFF"))) {}

PUBaseDialog::~PUBaseDialog() = default;

PUDefines::Status PUBaseDialog::status() const {
    if (m_widget && !m_widget->isEnabled()) return PUDefines::StatusDisabled;
    if (m_selected) return PUDefines::StatusPressed;
    return m_hover ? PUDefines::StatusHover : PUDefines::StatusNormal;
}

void PUBaseDialog::setWidget(QWidget* widget) { m_widget = widget; }

void PUBaseDialog::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    m_backgroundImages = PUStatusImageObject(QString(), QString(), QString(), QString());
}

void PUBaseDialog::setBackgroundImage(const QString& path) {
    m_backgroundImages = PUStatusImageObject(path, QString(), QString(), QString());
}

void PUBaseDialog::setBackgroundImage(const PUDefines::StatusInfo& info) {
    m_backgroundImages = PUStatusImageObject(info);
}

void PUBaseDialog::setBorderRadius(int radius) { m_border.radius = radius; }

void PUBaseDialog::setBorderInfo(const PUDefines::BorderInfo& info) { m_border = info; }

PUDefines::BorderInfo PUBaseDialog::borderInfo() const { return m_border; }

void PUBaseDialog::setOpenPointingHandCursor(bool open) { m_pointingHandCursor = open; }

void PUBaseDialog::setSelected(bool selected) { m_selected = selected; }

void PUBaseDialog::doPaintEvent(QPaintEvent*) {
    if (!m_widget) return;
    QPainter painter(m_widget.data());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    doPaintEventBefore(&painter);
    const QRect rect(0, 0, m_widget->width(), m_widget->height());
    painter.setBrush(brush(rect));
    const PUDefines::BorderInfo border = borderInfo();
    painter.setPen(border.createPen());
    if (border.radius > 0) {
        painter.drawRoundedRect(rect, border.radius, border.radius, Qt::AbsoluteSize);
    } else {
        painter.drawRect(rect);
    }
    doPaintEventAfter(&painter);
}

void PUBaseDialog::doEnterLeaveEvent(bool entered) {
    if (m_hover == entered) return;
    m_hover = entered;
    if (m_widget && !m_backgroundImages.getString(status()).isEmpty()) m_widget->update();
    if (m_widget && m_pointingHandCursor) m_widget->setCursor(entered ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PUBaseDialog::doPaintEventBefore(QPainter*) {}

void PUBaseDialog::doPaintEventAfter(QPainter*) {}

QBrush PUBaseDialog::brush(const QRect& rect) {
    const QImage picture = m_backgroundImages.getImage(status(), rect.size(), 0);
    if (picture.isNull()) return QBrush(m_backgroundColor, Qt::SolidPattern);
    return QBrush(picture);
}
