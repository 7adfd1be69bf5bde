#pragma once

#include <QJsonValue>
#include <QString>

#include "ClassroomWindow/Canvas/H5/H5CWView.h"
#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"

class QWebChannel;

namespace Lyn {

class WebEngineJsContext;

// An H5 page courseware that the teacher and the students operate themselves. The page talks to the
// program through the channel object "context": it asks to close the courseware, to show the board
// overlay over the page at a board page ("jump") and to hide it again ("endjump"). Page content is
// outside input: a command that is not understood changes nothing.
class H5OperableCourseware : public H5CWView {
    Q_OBJECT
public:
    static const QString kCloseCommand;
    static const QString kJumpCommand;
    static const QString kEndJumpCommand;

    H5OperableCourseware(ClassMode mode, const CoursewareInfo& info, QWidget* parent);
    ~H5OperableCourseware() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnBringToFront() override;
    void OnBringToBackground() override;
    bool toolBarShouldFaded() const override;
    void loadCourseware() override;

    void processJumpToBoard(int current, int total);
    void processEndJumpCommand();
    bool isBoardShown() const { return m_boardShown; }
    WebEngineJsContext* jsContext() const { return m_context; }
    // The address a member who is not the teacher opens.
    QUrl memberUrl() const;

public slots:
    void onCommandReceivedString(const QString& msg);
    void onCommandReceived(const QJsonValue& json);
    void setBoardViewHidden();

private:
    bool mayOperate() const;
    void act(const CoursewarePageMessage::H5Command& command);

    bool m_boardShown = false;
    WebEngineJsContext* m_context;
    QWebChannel* m_channel;
};

}  // namespace Lyn
