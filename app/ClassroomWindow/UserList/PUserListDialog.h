#pragma once

#include "Common/ui/ShadowDlg.h"

class PUserListWidget;

// The classroom's user-list window: a shadowed frameless dialog of fixed size around a PUserListWidget,
// placed over the middle of its parent, a little above centre, on every show.
class PUserListDialog : public Lyn::ShadowDlg {
    Q_OBJECT
public:
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 430;
    static constexpr int kAboveCentre = 40;

    explicit PUserListDialog(QWidget* parent = nullptr);

    void SetOperationEnabled(bool enabled);
    void Clear();
    PUserListWidget* userListWidget() const { return m_widget; }

    // Where the dialog goes over a parent of parentSize, in the parent's coordinates.
    static QPoint centredPosition(const QSize& parentSize, const QSize& dialogSize);

protected:
    void CenterToParent() override;

private:
    PUserListWidget* m_widget = nullptr;
};
