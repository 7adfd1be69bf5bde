// libFuzzer target of the department pop-up: any department list (repeated ids, cycles, several roots,
// deep chains) builds a tree through createModel whose id walks end, list every department at most once
// and start with the chosen one, whichever department is chosen.
#include <QApplication>
#include <QSet>
#include <QVector>

#include <cstdint>
#include <cstdlib>

#include "Common/ui/PColumnModel.h"
#include "Common/ui/PColumnView.h"
#include "Http/Supervision/DeptInfo.h"
#include "SupervisionWindow/PSelectDepartmentWidget.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Three bytes a department: a small id space, so repeats and cycles are common; parents 0 and 1 are roots.
QVector<Lyn::DeptInfo> departments(const uint8_t* data, size_t size) {
    QVector<Lyn::DeptInfo> list;
    for (size_t i = 0; i + 3 <= size; i += 3) {
        Lyn::DeptInfo d;
        d.dept_id = data[i] % 48;
        d.parent_id = static_cast<int>(data[i + 1] % 50) - 1;
        d.dept_name = QString::number(data[i + 2]);
        list << d;
    }
    return list;
}

void checkIds(const QList<int>& ids, int current, int listSize) {
    check(ids.size() <= listSize);
    check(QSet<int>(ids.begin(), ids.end()).size() == ids.size());
    if (!ids.isEmpty()) check(ids.first() == current);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* const app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

// fontconfig keeps its font caches until exit; the picker's widgets load them on first use.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QVector<Lyn::DeptInfo> list = departments(data, size);
    delete PSelectDepartmentWidget::createModel(list);

    PSelectDepartmentWidget picker(list);
    const Lyn::DeptInfo root = picker.getCurrentInfo();
    check(root.parent_id == -1);
    check((picker.model() == nullptr) == (root.dept_id == -1));
    const QList<int> all = picker.getSelectedIds();
    checkIds(all, root.dept_id, list.size());
    if (!picker.model()) return 0;

    // Every department of the tree chosen in turn lists a part of the root's list.
    const QSet<int> inTree(all.begin(), all.end());
    QList<QModelIndex> pending{picker.model()->index(0, 0)};
    int visited = 0;
    while (!pending.isEmpty()) {
        const QModelIndex at = pending.takeFirst();
        ++visited;
        picker.columnView()->doUpdateIndex(at);
        const QList<int> ids = picker.getSelectedIds();
        checkIds(ids, at.data(PColumnModel::IdRole).toInt(), list.size());
        for (int id : ids) check(inTree.contains(id));
        for (int r = 0; r < picker.model()->rowCount(at); ++r) pending << picker.model()->index(r, 0, at);
    }
    check(visited == all.size());
    return 0;
}
