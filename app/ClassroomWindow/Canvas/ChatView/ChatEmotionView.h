#pragma once

#include <QWidget>

#include "Common/Qml/QmlWidget.h"

namespace Lyn {

// The emotion picker over the chat's message list: a QML grid of the 48 emotions that grows in and
// fades out. While it is shown it holds the mouse, so a press anywhere else ends the choice with -1.
class ChatEmotionView : public QmlWidget {
    Q_OBJECT
public:
    explicit ChatEmotionView(QWidget* parent = nullptr);

    // Plays the opening animation; the widget itself appears when the animation begins.
    void show();
    // Plays the closing animation; the widget disappears when it has finished.
    void hide();

signals:
    // The chosen emotion (1 to 48), or -1 for a press outside the picker.
    void emotionChosen(int id);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void onQmlEmotionChosen(int id);
    void onShowAnimationBegun();
    void onHideAnimationFinished();
};

}  // namespace Lyn
