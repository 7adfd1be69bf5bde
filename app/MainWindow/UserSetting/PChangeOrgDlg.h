#pragma once

#include "Common/ui/MaskLayerDlg.h"

class PChangeOrgWidget;

// The organisation switch dialog over the main window: holds the switch form and reports the chosen
// organisation's id. Sits 40 pixels above its parent's centre; deleted when closed.
class PChangeOrgDlg : public Lyn::MaskLayerDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 183;
    static constexpr int kAboveCentre = 40;

    explicit PChangeOrgDlg(QWidget* parent);

    PChangeOrgWidget* form() const { return m_widget; }

signals:
    void sigOK(int orgId);

public slots:
    void slotOK(int orgId);

protected:
    void CenterToParent() override;

private:
    PChangeOrgWidget* m_widget = nullptr;
};
