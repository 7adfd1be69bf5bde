/*
 * Ties a folder path to a row of buttons, keeping the path and its parts alongside the widgets.
 * FileSystemWidget passes pathChanged on to the table and feeds the table's currentDirChanged back
 * into setPath, so the row follows the folder the table reports.
 */
#pragma once

#include <QFrame>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace Lyn {

// The trail of the listed folder: the root and one button per level, and the entry count.
class FileSystemTraceWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kHeight = 27;

    explicit FileSystemTraceWidget(QWidget* parent = nullptr);

    // Called with the number of entries in the folder while no row is selected;
    // onSelectedCountChanged gets the number of selected rows.
    void setNoneSelected(int count);
    void onSelectedCountChanged(int count);
    void clear();
    QString currentPath() const { return m_curPath; }
    QStringList trail() const { return m_trail; }
    QLabel* countLabel() const { return m_count; }
    QList<QPushButton*> traceButtons() const;

signals:
    void pathChanged(const QString& newpath);

public slots:
    void setPath(const QString& path);

private:
    void relayout(const QString& path);
    QPushButton* createRootBtn();
    void addTrace(const QString& name, bool isLast);
    QString mkPath(int level) const;
    void slotTraceBtnClicked(QPushButton* button);

    QHBoxLayout* m_traceRow = nullptr;
    QLabel* m_count = nullptr;
    QStringList m_trail;
    QString m_curPath;
};

}  // namespace Lyn
