#pragma once

#include <QHeaderView>

class QCheckBox;

namespace Lyn {

// The table header with the tick-all box kept over column 0.
class FileSystemTableHeaderView : public QHeaderView {
    Q_OBJECT

public:
    static constexpr int kBoxLeftMargin = 20;

    explicit FileSystemTableHeaderView(QWidget* parent = nullptr);
    QCheckBox* checkAllBox = nullptr;
    QWidget* checkAllContainer() const { return m_container; }

private:
    void onSectionResized(int logicalIndex, int oldSize, int newSize);
    QWidget* m_container = nullptr;
};

}  // namespace Lyn
