/*
 * Builds a button around one QLabel, held in the middle by stretches on all four sides, and
 * switches its look by renaming button and label so that other style sheet rules match.
 */
#include "Common/ui/PUButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Common/ui/RORirode.h"

PUButton::PUButton(QWidget* parent, Qt::WindowFlags flags) : PUClickeWidget(parent, flags) {
    m_label = new QLabel(this);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(m_label);
    row->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addLayout(row);
    column->addStretch();
}

void PUButton::setText(const QString& text) { m_label->setText(text); }

QString PUButton::text() const { return m_label->text(); }

// metaObject() gives the run-time class, so a subclass with its own Q_OBJECT gets its own names.
// On a plain PUButton, Style2 gives "PUButton2" and "PUButton2_QLabel".
void PUButton::setStyle(Style style) {
    const QString name = QStringLiteral("%1%2").arg(QString::fromLatin1(metaObject()->className())).arg(int(style));
    RORirode::setObjectNameWidthUpdateStyle(this, name);
    RORirode::setObjectNameWidthUpdateStyle(m_label, name + QStringLiteral("_QLabel"));
}
