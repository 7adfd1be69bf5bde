#pragma once

#include <QFrame>

namespace Lyn {

class CameraSelectionWidget;
class MicSelectionWidget;
class SpeakerSelectionWidget;

// The in-class device pop-up: microphone, speaker and camera pickers under an arrow. Its owner builds it
// once, moves it below the anchor (the arrow starts arrowLeftSpacing() pixels from the left edge) and
// shows it; it closes itself on a click outside, which ends a running level test.
class DeviceSeletionWidget : public QFrame {
public:
    static constexpr int kArrowLeftSpacing = 232;

    explicit DeviceSeletionWidget(QWidget* parent);

    int arrowLeftSpacing() const { return kArrowLeftSpacing; }

    MicSelectionWidget* micPicker() const { return m_mic; }
    SpeakerSelectionWidget* speakerPicker() const { return m_speaker; }
    CameraSelectionWidget* cameraPicker() const { return m_camera; }

private:
    MicSelectionWidget* m_mic = nullptr;
    SpeakerSelectionWidget* m_speaker = nullptr;
    CameraSelectionWidget* m_camera = nullptr;
};

}  // namespace Lyn
