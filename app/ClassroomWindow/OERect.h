#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>

// The capture tool's size label: "w × h" on a dark plate just above the selection (inside its top when
// there is no room above).
class OERect : public QWidget {
    Q_OBJECT
public:
    explicit OERect(QWidget* parent = nullptr);

    QString text() const { return info_; }

public slots:
    void onPostionChange(int x, int y);
    void onSizeChange(int w, int h);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<QPixmap> backgroundPixmap_;
    QString info_;
};
