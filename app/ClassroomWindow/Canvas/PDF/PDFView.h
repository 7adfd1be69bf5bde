#pragma once

#include <memory>

#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"

class LynPdfReader;

namespace Lyn {

class PageToolbarView;
class PDFBoardView;

// The PDF or document courseware view: gets the file (cache, direct download, or the converted PDF of a
// document once its conversion is done), shows its pages as one column on a board so they can be
// written on, keeps the page bar in step, publishes the page and the position in it, and follows what
// the teacher publishes unless members may scroll on their own. The reader is closed while the view is
// hidden, so a courseware behind another holds no open document.
class PDFView : public CoursewareBaseWidget {
    Q_OBJECT

public:
    PDFView(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~PDFView() override;

    void SetOperable(bool operable) override;
    void SetPenOperable(bool operable) override;
    void SetSlideOperable(bool operable) override;
    void HandleInitSyncCmd(const std::shared_ptr<BaseCmd>& cmd) override;
    void HandleSyncCmd(const std::shared_ptr<BaseCmd>& cmd) override;
    void Sync() override;
    void OnCWConverted(const QString& url) override;
    void OpenFileOnDownloadSucceed(const QString& path) override;
    void tryOpenCacheFile() override;

    bool OpenPDFFile(const QString& path);
    void SetCurrentPage(int page);
    int GetPDFPosition() const;
    void SetPDFPosition(int position);

    bool isOpened() const { return is_opened_; }
    int pageCount() const { return page_count_; }
    int currentPage() const { return current_page_; }
    QString filePath() const { return file_path_; }
    PageToolbarView* pageToolbar() const { return page_toolbar_; }
    LynPdfReader* reader() const { return pdf_reader_; }
    PDFBoardView* pdfBoard() const;
    bool hasPendingSyncCmd() const { return pending_sync_cmd_ != nullptr; }

signals:
    void scrolled();

public slots:
    void OnScroll();
    void OnCacheMiss() override;
    void ApplyPendingSyncCmd();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OpenFile();
    void InitBoardView();
    void InitEvents();
    void onScrollValueChanged(int value);
    void receiveSyncCmd(const std::shared_ptr<BaseCmd>& cmd);
    void ApplySyncCmdImp(const std::shared_ptr<BaseCmd>& cmd);
    int pageHeight() const;

    bool is_opened_ = false;
    bool is_applying_ = false;
    int page_count_ = 0;
    int current_page_ = 0;
    QString file_path_;
    PageToolbarView* page_toolbar_ = nullptr;
    LynPdfReader* pdf_reader_ = nullptr;
    std::shared_ptr<BaseCmd> pending_sync_cmd_;
};

}  // namespace Lyn
