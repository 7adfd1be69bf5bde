#pragma once

#include "Common/ui/MaskLayerDlg.h"

class QLabel;

namespace Lyn {

// Tells the user that a cloud file failed to convert: the file, what went wrong, the usual reasons.
// Modeless; deletes itself when closed.
class FileSystemTransStateMsgBox : public MaskLayerDlg {
    Q_OBJECT

public:
    static constexpr int kSize = 420;
    static constexpr int kNameWidth = 240;

    FileSystemTransStateMsgBox(const QString& fileName, int resultCode, const QString& resultMsg, QWidget* parent);

    QLabel* headlineLabel() const { return m_headline; }
    QLabel* detailLabel() const { return m_detail; }

private:
    QLabel* m_headline = nullptr;
    QLabel* m_detail = nullptr;
};

}  // namespace Lyn
