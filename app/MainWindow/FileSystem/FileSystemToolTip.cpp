/*
 * Builds a frameless bubble from an arrow at the left and a text box of fixed size at the right,
 * and fills it with a headline and a list of reasons. The headline depends on the result code and
 * the file's suffix, the reasons are the same for each failure, and both come as plain strings
 * from free functions.
 */
#include "MainWindow/FileSystem/FileSystemToolTip.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

namespace Lyn {

// A code above 1000 carries a slide number: 1003 gives slide 3. The code 1000 itself and lower
// ones name no slide, so the suffix of the file chooses between the text for slides and the
// general one.
QString transFailedTitleText(int transResultCode, const QString& fileName) {
    if (transResultCode > 1000) {
        return Locale::Text("IDS_FS_TOOL_TIP_LINE1").arg(transResultCode - 1000);
    }
    if (GetCoursewareTypeBySuffix(QFileInfo(fileName).suffix()) == CW_SLIDES) {
        return Locale::Text("IDS_FS_TOOL_TIP_LINE1_V2");
    }
    return Locale::Text("IDS_FS_TOOL_TIP_LINE1_V3");
}

// Paragraphs are set apart by an empty line, except LINE6 and LINE7, which follow each other
// directly and read as one block.
QString transFailedReasonText() {
    const QString two = QStringLiteral("\n\n");
    const QString one = QStringLiteral("\n");
    return two + Locale::Text("IDS_FS_TOOL_TIP_LINE2") + two + Locale::Text("IDS_FS_TOOL_TIP_LINE3") + two +
           Locale::Text("IDS_FS_TOOL_TIP_LINE4") + two + Locale::Text("IDS_FS_TOOL_TIP_LINE5") + two +
           Locale::Text("IDS_FS_TOOL_TIP_LINE6") + one + Locale::Text("IDS_FS_TOOL_TIP_LINE7") + two +
           Locale::Text("IDS_FS_TOOL_TIP_LINE8");
}

FileSystemToolTip::FileSystemToolTip(QWidget* parent) : QFrame(parent) {
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassGraphicsProxyWidget);
    // Lets the desktop show through wherever the arrow and the text box paint nothing.
    setAttribute(Qt::WA_TranslucentBackground);

    auto* arrowFrame = new QFrame(this);
    arrowFrame->setFixedSize(kArrowWidth, kArrowHeight);
    auto* arrow = new QLabel(arrowFrame);
    arrow->setObjectName(QStringLiteral("FileSystemToolTip_arrow"));
    auto* arrowLayout = new QVBoxLayout(arrowFrame);
    arrowLayout->setContentsMargins(0, 0, 0, 0);
    arrowLayout->setSpacing(0);
    arrowLayout->addWidget(arrow, 0, Qt::AlignVCenter);

    auto* content = new QFrame(this);
    content->setObjectName(QStringLiteral("FileSystemToolTip_content"));
    content->setFixedSize(kContentWidth, kContentHeight);
    m_msg = new QLabel(content);
    m_msg->setObjectName(QStringLiteral("FileSystemToolTip_msg"));
    m_msg->setWordWrap(true);
    // File names come from users and the service: never markup.
    m_msg->setTextFormat(Qt::PlainText);
    auto* contentLayout = new QVBoxLayout(content);
    // The margins leave 300 - 15 - 15 = 270 px for the wrapped text; the box does not grow, so
    // longer translations have to fit its height.
    contentLayout->setContentsMargins(15, 20, 15, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(m_msg);
    contentLayout->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(arrowFrame);
    layout->addWidget(content);
    layout->addStretch();
}

void FileSystemToolTip::setTextWithTransResult(int transResultCode, const QString& fileName) {
    m_msg->setText(transFailedTitleText(transResultCode, fileName) + transFailedReasonText());
}

}  // namespace Lyn
