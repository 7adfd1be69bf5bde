#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace Lyn {

// Where the user left each course's replay: whole seconds per course id, kept in the SQLite file
// "replay_record" of the user's replays folder and mirrored in memory. One replay window holds the
// database connection at a time. GUI thread only.
class ReplayRecord : public QObject {
    Q_OBJECT
public:
    struct Record {
        QString course_id;
        int pos = 0;
    };

    explicit ReplayRecord(QObject* parent = nullptr);
    ~ReplayRecord() override;

    // Opens or creates the database at the replays folder's "replay_record" (or at path, for tests)
    // and loads it; true when ready. Called once.
    bool Init();
    bool Init(const QString& path);
    bool IsReady() const { return is_ready_; }
    bool GetRecords(QHash<QString, Record>& out) const;
    bool AddOrUpdateRecord(const Record& record);
    bool AddRecord(const Record& record);
    bool UpdateRecord(const Record& record);
    bool DeleteRecord(const QString& courseId);

private:
    bool LoadRecords();

    bool is_ready_ = false;
    QHash<QString, Record> records_;
};

}  // namespace Lyn
