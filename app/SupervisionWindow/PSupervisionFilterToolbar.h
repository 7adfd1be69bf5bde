#pragma once

#include <QVariant>
#include <QWidget>

#include <memory>

#include "Http/Supervision/DeptInfo.h"
#include "Http/Supervision/GetOrgConfReponse.h"
#include "SupervisionWindow/Data/SupervisionFilteredData.h"

class QComboBox;
class QSpacerItem;
class PSelectDepartmentWidget;

namespace Ui {
class PSupervisionFilterToolbar;
}

namespace Lyn {
class CustomEditBox;
}

// The filter band of the supervision window: category, level, organisation and department pickers and a
// host search box. It keeps the current filter as one record and reports each change of it; a change of
// organisation is reported on its own, and the window answers it with the new organisation's
// configuration (init), from which the pickers are rebuilt, or with clearConf when there is none.
//
// The department picker opens on the tree's root, which stands for the whole organisation: the record
// carries departments only once the user chose one below it. GUI thread only.
class PSupervisionFilterToolbar : public QWidget {
    Q_OBJECT

public:
    // Below the department control, where the pop-up opens.
    static constexpr int kPickerGap = 5;

    explicit PSupervisionFilterToolbar(QWidget* parent = nullptr);
    ~PSupervisionFilterToolbar() override;

    // Refills the pickers from an organisation's configuration and rebuilds the department pop-up. The
    // category, level and search conditions start over with the pickers; at most one record is reported
    // (the department's, or the reset one).
    void init(const Lyn::GetOrgConfReponse& conf);
    // The configuration of the organisation now chosen could not be had: the last one's categories,
    // levels and departments go (the pickers keep only their catch-all entries, the department group
    // hides) and the record is reset like any init's; the organisations stay.
    void clearConf();
    Lyn::SupervisionFilteredData::Data getData() const { return m_filterData; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    static void addItem(QComboBox* box, const QString& text, const QVariant& value);

    QComboBox* subjectBox() const;
    QComboBox* gradeBox() const;
    QComboBox* orgBox() const;
    QComboBox* deptBox() const;
    Lyn::CustomEditBox* searchBox() const { return m_searchBox; }
    PSelectDepartmentWidget* departmentPicker() const { return m_deptPicker; }

signals:
    void sigFilterDataChanged(Lyn::SupervisionFilteredData::Data data);
    void sigOrgChanged(int orgId);

public slots:
    void onDeptSelected(Lyn::DeptInfo info);
    void onGradeIndexChanged(int index);
    void onSubjectIndexChanged(int index);
    void onSearchTextChagned(const QString& text);
    void onSearchNeeded();
    void onOrgIndexChanged(int index);

private:
    // Shows the department; stores its id list (none for the root) when it differs; true when the record
    // changed (and was reported).
    bool applyDept(const Lyn::DeptInfo& info);
    void setOrgGroupVisible(bool visible);
    void setDeptGroupVisible(bool visible);
    static void setGap(QSpacerItem* gap, int width);

    std::unique_ptr<Ui::PSupervisionFilterToolbar> m_ui;
    PSelectDepartmentWidget* m_deptPicker = nullptr;
    Lyn::CustomEditBox* m_searchBox = nullptr;
    Lyn::SupervisionFilteredData::Data m_filterData;
    // The current tree's root (-1 without a tree).
    int m_rootDeptId = -1;
};
