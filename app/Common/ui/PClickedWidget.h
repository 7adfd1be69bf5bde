#pragma once

#include <QUuid>
#include <QWidget>

// A plain widget that reports a left-button click with the caller's id and its own uuid. A left press
// on the widget followed by a release anywhere counts as a click.
class PClickedWidget : public QWidget {
    Q_OBJECT
public:
    struct Info {
        Info() : uuid(QUuid::createUuid()) {}
        int id = 0;
        QUuid uuid;
    };

    explicit PClickedWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    QUuid getUuuid() const { return m_uuid; }
    Info getInfo() const;

signals:
    void sigCliked(int id, const QUuid& uuid);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
    int m_id = 0;
    QUuid m_uuid;
};
