#pragma once

#include <QAbstractTableModel>
#include <QMap>

class QWidget;

// The course roster as a table: one row per roster entry of the course's roster manager, read from the
// manager's list whenever a view asks; eight columns, with the filter and sort roles the UI kit's header
// and sort/filter proxy read. Starts roster requests and announces the online and total counts.
class PClassUserListTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int {
        GroupColumn = 0,
        NameColumn = 1,
        NickNameColumn = 2,
        OnlineColumn = 3,
        AttendanceColumn = 4,
        DeviceColumn = 5,
        NetworkColumn = 6,
        VersionColumn = 7,
        ColumnCount = 8,
    };
    enum Role : int {
        FilterValueRole = Qt::UserRole + 1,       // 257; in the header, the unfiltered icon
        FilterTextRole = Qt::UserRole + 2,        // 258; in the header, the unfiltered hover icon
        PrimarySortRole = Qt::UserRole + 3,       // 259; in the header, the unfiltered third icon
        SecondarySortRole = Qt::UserRole + 4,     // 260; in the header, the section can be filtered
        HeaderFilteredRole = Qt::UserRole + 5,    // 261
        FilteredIconRole = Qt::UserRole + 6,      // 262
        FilteredHoverIconRole = Qt::UserRole + 7, // 263
        FilteredThirdIconRole = Qt::UserRole + 8, // 264
    };

    explicit PClassUserListTableModel(QWidget* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

    bool isFilteredSection(int section) const;
    static bool isIconRole(int role);
    static QString getHeaderIconPath(int section, int role);
    void refreshData();
    bool isRequeting() const { return m_requesting; }
    QList<int> getHiddenColumeList() const { return {}; }

    // Texts of a roster cell, shared with the tests.
    static QString attendanceText(int seconds);

signals:
    void sigNumberChanged(int onlineCount, int total);
    // A roster request failed; rows and counts are still the previous ones.
    void sigRequestFailed();

public slots:
    void onRequestStudensFinished(bool ok);

private:
    bool m_requesting = false;
    QMap<int, bool> m_headerFiltered;
    // The counts of the last good answer, shown again when a later request fails.
    int m_lastOnline = 0;
    int m_lastTotal = 0;
};
