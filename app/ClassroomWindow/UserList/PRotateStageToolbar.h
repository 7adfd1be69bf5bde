#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

class QComboBox;

namespace Ui {
class PRotateStageToolbar;
}

// The teacher's controls of the automatic stage rotation (on/off, who, in which order, how often) and two
// one-click class actions: every microphone off, everyone off the stage. The rotation itself lives in
// the stage manager; this only hands it the choices and mirrors its state.
class PRotateStageToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemDataRole = Qt::UserRole + 1;
    static constexpr int kToastMs = 3000;

    explicit PRotateStageToolbar(QWidget* parent = nullptr);
    ~PRotateStageToolbar() override;

    // The form's widgets, for the user list panel's tests.
    Ui::PRotateStageToolbar* form() const { return m_ui; }

private slots:
    void onUserCurrentIndexChanged(int index);
    void onLoopCurrentIndexChanged(int index);
    void onSecsCurrentIndexChanged(int index);
    void onSwitchClicked();
    void onRotatingChanged(bool isRotating);
    // The boxes show the manager's values again, whoever changed them.
    void onLoopSettingsChanged();
    void onCloseAllMic();
    void onStageOffAll();

private:
    void init();
    void resetLoopObjectTypeComboBox();
    void addComboxItem(QComboBox* box, const QString& text, const QVariant& value);
    void setComboxIndex(QComboBox* box, const QVariant& value);
    void updateComboxBoxEnable(bool rotating);
    // The value stored on the box's item `index`, handed to `apply` when it is a number.
    void applyChoice(QComboBox* box, int index, void (*apply)(int));

    Ui::PRotateStageToolbar* m_ui = nullptr;
    int m_itemDataRole = kItemDataRole;
    QList<QComboBox*> m_comboList;
};
