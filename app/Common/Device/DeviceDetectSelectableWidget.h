#pragma once

#include "Common/Device/DeviceDetectBase.h"

class QHBoxLayout;

namespace Lyn {

// A test page whose outcome only the user can judge (hearing the microphone or the test music): a
// successful start asks the page's question and puts two answer buttons where the detect button was.
class DeviceDetectSelectableWidget : public DeviceDetectBase {
    Q_OBJECT

public:
    explicit DeviceDetectSelectableWidget(QWidget* parent);

    QHBoxLayout* selectBtnLayout() const { return m_selectBtnLayout; }
    // Null until the first successful start made them.
    QPushButton* detectOkButton() const { return m_detectOkBtn; }
    QPushButton* detectFailedButton() const { return m_detectFailedBtn; }

public slots:
    void slotOkBtnClicked();
    void slotFailedClicked();

protected:
    virtual QPushButton* getDetectOkBtn();
    virtual QPushButton* getDetectFailedBtn();
    virtual QString getDetectOkBtnString() = 0;
    virtual QString getDetectFailedBtnString() = 0;
    virtual void setStateWidgetMsg() = 0;

    void setDetectSucState() override;
    void afterStopDevice() override;

    void createSelectBtnLayout();

    QHBoxLayout* m_selectBtnLayout = nullptr;
    QPushButton* m_detectOkBtn = nullptr;
    QPushButton* m_detectFailedBtn = nullptr;

private:
    QPushButton* makeAnswerButton(const QString& objectName, const QString& icon, const QString& text);
    void takeAllFromRow();
};

}  // namespace Lyn
