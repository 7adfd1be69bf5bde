/*
 * Builds a fixed square dialog about a failed conversion entirely in its constructor: a headline
 * with the shortened file name, a detail line and seven lines of reasons. The layouts are filled
 * from the inside out, and the outer column sits on m_contentFrame, so the widgets created on the
 * dialog end up as children of that frame. No code here changes the texts afterwards.
 */
#include "MainWindow/FileSystem/FileSystemTransStateMsgBox.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/CommonTitleBar.h"
#include "MainWindow/FileSystem/FileSystemToolTip.h"

namespace Lyn {

namespace {

QLabel* textLabel(QWidget* parent, const char* objectName, const QString& text = QString()) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    // File names and service messages are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

}  // namespace

FileSystemTransStateMsgBox::FileSystemTransStateMsgBox(const QString& fileName, int resultCode,
                                                       const QString& resultMsg, QWidget* parent)
    : MaskLayerDlg(parent) {
    // Closing deletes the object, so it has to be created with new and the caller must not keep a
    // plain pointer past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSize, kSize);
    setObjectName(QStringLiteral("FileSystemTransStateMsgBox"));
    SetDisplayBtns(1);
    auto* titleBar = new CommonTitleBar(this);
    titleBar->SetTitle(Locale::Text("IDS_TIP"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("FileSystemTransStateMsgBox_icon"));
    icon->setFixedSize(40, 40);

    m_headline = textLabel(this, "FileSystemTransStateMsgBox_16px");
    // The label exists before its text because its font measures the name. A name wider than
    // kNameWidth loses its middle, which keeps the beginning and the file extension readable.
    const QString shortName = QFontMetrics(m_headline->font()).elidedText(fileName, Qt::ElideMiddle, kNameWidth);
    m_headline->setText(Locale::Text("IDS_FILE_TRANS_FAILED")
                            .arg(QStringLiteral("\"") + shortName + QStringLiteral("\" ")));
    // The service's own message wins; the text derived from resultCode is used when that message
    // is empty.
    m_detail = textLabel(this, "FileSystemTransStateMsgBox_14px",
                         resultMsg.isEmpty() ? transFailedTitleText(resultCode, fileName) : resultMsg);

    const char* const keys[] = {"IDS_FS_TOOL_TIP_LINE2", "IDS_FS_TOOL_TIP_LINE3", "IDS_FS_TOOL_TIP_LINE4",
                                "IDS_FS_TOOL_TIP_LINE5", "IDS_FS_TOOL_TIP_LINE6", "IDS_FS_TOOL_TIP_LINE7",
                                "IDS_FS_TOOL_TIP_LINE8"};
    auto* reasons = new QVBoxLayout;
    reasons->setContentsMargins(0, 0, 0, 0);
    reasons->setSpacing(0);
    // The bound must equal the length of keys. Index 5 is LINE7, so gaps come before indexes 1, 2,
    // 3, 4 and 6: five gaps of 10, 50 pixels in all.
    for (int i = 0; i < 7; ++i) {
        // LINE7 continues LINE6's sentence.
        if (i > 0 && i != 5) reasons->addSpacing(10);
        reasons->addWidget(textLabel(this, "FileSystemTransStateMsgBox_12px", Locale::Text(keys[i])), 0, Qt::AlignLeft);
    }
    auto* reasonRow = new QHBoxLayout;
    reasonRow->setContentsMargins(0, 0, 0, 0);
    reasonRow->addSpacing(30);
    reasonRow->addLayout(reasons);
    reasonRow->addStretch();

    auto* column = new QVBoxLayout(m_contentFrame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar);
    column->addSpacing(27);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(m_headline, 0, Qt::AlignHCenter);
    column->addSpacing(15);
    column->addWidget(m_detail, 0, Qt::AlignHCenter);
    column->addSpacing(40);
    column->addLayout(reasonRow);
    column->addStretch();
}

}  // namespace Lyn
