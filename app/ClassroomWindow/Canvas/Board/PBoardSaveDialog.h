#pragma once

#include <QColor>
#include <QString>

#include "Common/ui/ShadowDlg.h"

class PBoardSaveWidget;

// The window in which the teacher keeps the main board: in the cloud, as a board file, or as a picture.
class PBoardSaveDialog : public Lyn::ShadowDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 650;
    static constexpr int kHeight = 540;
    static constexpr int kAboveCentre = 40;

    explicit PBoardSaveDialog(QWidget* parent = nullptr);

    void setDataFile(const QString& path);
    void setCourseName(const QString& name);
    void setBackgroundColor(const QColor& color);
    void CenterToParent() override;
    PBoardSaveWidget* getWidget() const { return m_widget; }

signals:
    void sigSaveFinished(int id, bool ok);

public slots:
    void onSaveFinished(int id, bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PBoardSaveWidget* m_widget = nullptr;
    bool m_saved = false;
};
