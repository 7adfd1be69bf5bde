#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QString>

#include "Common/ui/MaskLayerDlg.h"

namespace Lyn {

class CommonTitleBar;
class FileSystemTableView;
class FileSystemWidget;

// The one pop-up in which the host of an upcoming course chooses its main courseware from the cloud file
// space; it announces the choice with the course it was opened for, and the cards send it on.
// GUI thread only.
class CourseMateWidget : public MaskLayerDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 730;
    static constexpr int kHeight = 550;
    static constexpr int kToastMs = 3000;

    static CourseMateWidget* CreateInstance(QWidget* parent);
    static void DestroyInstance();
    static CourseMateWidget* GetInstance();

    void setOwnerCourseId(const QString& id) { m_ownerCourseId = id; }
    QString ownerId() const { return m_ownerCourseId; }
    void Refresh();

    FileSystemWidget* filePage() const { return m_filePage; }
    FileSystemTableView* fileTable() const { return m_table; }

signals:
    void signal_fileSelected(const QString& ownerId, const QString& net_path, bool isPublic);

public slots:
    void slotFileSelected(const QModelIndex& index);
    void slotMouseMove(QPoint p);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    explicit CourseMateWidget(QWidget* parent);
    void refuse(const char* textId);

    QString m_ownerCourseId;
    CommonTitleBar* m_titleBar;
    FileSystemWidget* m_filePage;
    FileSystemTableView* m_table;
};

}  // namespace Lyn
