#pragma once

#include <QByteArray>
#include <QVector>

#include "ClassroomWindow/CoursewareSource/CoursewareSourceInfo.h"
#include "Http/Global/HttpHelperBase.h"

namespace Lyn {

// Fetches the courseware source configuration on request and announces the sources the logged-in
// user's business type may see. One request at a time: a call while one is outstanding is dropped, its
// answer serves both. GUI thread only.
class CoursewareHostConfig : public HttpHelperBase {
    Q_OBJECT

public:
    explicit CoursewareHostConfig(QObject* parent);

    void updateConfig();
    void parseResponse(const QByteArray& body);
    static QVector<CoursewareSourceInfo> sourceFilter(const QVector<CoursewareSourceInfo>& sources);
    bool isBusy() const { return m_busy; }

signals:
    void configUpdated(QVector<Lyn::CoursewareSourceInfo> sources);
    void configUpdateFailed();

protected:
    void processReply(HttpReply* reply) override;
    void processNetError(HttpReply* reply) override;
    void processHttpError(HttpReply* reply) override;

private:
    void fail();

    bool m_busy = false;
};

}  // namespace Lyn
