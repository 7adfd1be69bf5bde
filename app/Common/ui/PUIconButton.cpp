/*
 * Lays out an icon label above a text label and lets the caller change picture, text, font and
 * icon size. Form::setupUi creates the child widgets once, in the constructor, and the setters
 * then work on the two labels it stored. Pictures are loaded in setIcon, where SVG files are
 * rendered through RORirode for the screen's pixel ratio.
 */
#include "Common/ui/PUIconButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "Common/ui/RORirode.h"

void PUIconButton::Form::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("PUIconButton"));
    form->resize(134, 119);
    // The selector matches the form and the widgets inside it, so the labels let the button's
    // background show through.
    form->setStyleSheet(QStringLiteral("QWidget{\nbackground:transparent;\n}"));
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    // The only spacer that grows in height: extra height goes above the icon, while the gaps of 7
    // and 17 pixels below it stay fixed.
    verticalLayout->addItem(new QSpacerItem(20, 38, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // This spacer and its twin after the icon share the spare width equally, which centres the
    // icon.
    horizontalLayout->addItem(new QSpacerItem(5, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    label_icon = new QLabel(form);
    label_icon->setObjectName(QStringLiteral("label_icon"));
    label_icon->setMinimumSize(QSize(40, 40));
    horizontalLayout->addWidget(label_icon);
    horizontalLayout->addItem(new QSpacerItem(5, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addItem(new QSpacerItem(7, 7, QSizePolicy::Minimum, QSizePolicy::Fixed));
    label_text = new QLabel(form);
    label_text->setObjectName(QStringLiteral("label_text"));
    label_text->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(label_text);
    verticalLayout->addItem(new QSpacerItem(20, 17, QSizePolicy::Minimum, QSizePolicy::Fixed));
    form->setWindowTitle(QCoreApplication::translate("PUIconButton", "Form"));
    label_icon->setText(QString());
    label_text->setText(QCoreApplication::translate("PUIconButton", "TextLabel"));
    QMetaObject::connectSlotsByName(form);
}

PUIconButton::PUIconButton(QWidget* parent) : PUClickeWidget(parent), m_form(std::make_unique<Form>()) {
    m_form->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setUseDefaultPaint(true);
}

PUIconButton::~PUIconButton() = default;

void PUIconButton::setIcon(const QString& path) {
    if (path.endsWith(QStringLiteral(".svg"))) {
        // Size 0 x 0 asks for the SVG's own default size, and ratio 0 for the application's pixel
        // ratio.
        const QImage image = RORirode::getSvgImage(path, QSize(0, 0), 0);
        if (!image.isNull()) {
            QPixmap pixmap = QPixmap::fromImage(image);
            // Keeps the logical size: a 40 x 40 SVG at ratio 2 is 80 x 80 pixels but still takes
            // 40 x 40 in the label.
            pixmap.setDevicePixelRatio(image.devicePixelRatio());
            m_form->label_icon->setPixmap(pixmap);
            return;
        }
    }
    // Reached by other formats and by an SVG that could not be rendered; if this load fails too,
    // the pixmap is null and the label shows no picture.
    m_form->label_icon->setPixmap(QPixmap(path));
}

void PUIconButton::setText(const QString& text) { m_form->label_text->setText(text); }

void PUIconButton::setTextFont(const QFont& font) { m_form->label_text->setFont(font); }

// Equal minimum and maximum fix the label's size; the pixmap already set is not rescaled.
void PUIconButton::setIconSize(const QSize& size) {
    m_form->label_icon->setMinimumSize(size);
    m_form->label_icon->setMaximumSize(size);
}

QLabel* PUIconButton::iconLabel() const { return m_form->label_icon; }

QLabel* PUIconButton::textLabel() const { return m_form->label_text; }

// Overrides the base so that the setUseDefaultPaint switch has no effect on this class.
void PUIconButton::paintEvent(QPaintEvent*) { paintWithStyle(); }
