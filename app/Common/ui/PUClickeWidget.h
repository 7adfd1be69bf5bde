#pragma once

#include <QMetaType>
#include <QUuid>

#include "Common/ui/PUWidget.h"

// A skinned widget that reports left clicks and hovering with an id. Painted by the style sheet until
// the owner switches the default paint off.
class PUClickeWidget : public PUWidget {
    Q_OBJECT
public:
    // The int id is the caller's; the uuid tells apart two widgets with the same int id.
    struct ID {
        int id = 0;
        QUuid uuid;
    };

    explicit PUClickeWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    ID id() const { return m_id; }
    void setId(int id);
    bool leftPressed() const { return m_leftPressed; }
    void setLeftPressed(bool pressed);

    PUDefines::Status status() const override;

signals:
    void sigClicked(PUClickeWidget::ID id);
    void sigHoverEnter(PUClickeWidget::ID id);
    void sigHoverLeave(PUClickeWidget::ID id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // The push-button style painting, sunken while the left button is held.
    void paintWithStyle();

private:
    bool m_leftPressed = false;
    ID m_id;
};

Q_DECLARE_METATYPE(PUClickeWidget::ID)
