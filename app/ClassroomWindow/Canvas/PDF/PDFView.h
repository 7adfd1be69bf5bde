#pragma once

#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"

class QLabel;

namespace Lyn {

// The PDF or document courseware view. For now it fetches its file (the converted PDF for documents) through the courseware cache, falling back to a
// direct download, and shows the title; the PDF and media views issue completes it.
class PDFView : public CoursewareBaseWidget {
    Q_OBJECT
public:
    PDFView(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~PDFView() override;

    void OnCacheMiss() override;
    void OpenFileOnDownloadSucceed(const QString& path) override;

    QString openedFile() const { return m_openedFile; }
    QLabel* titleLabel() const { return m_title; }

private:
    QLabel* m_title;
    QString m_openedFile;
};

}  // namespace Lyn
