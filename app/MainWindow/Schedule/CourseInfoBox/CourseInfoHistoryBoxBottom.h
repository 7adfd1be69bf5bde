#pragma once

#include <QString>
#include <QUrl>

#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxBottom.h"

class QWebEngineProfile;
class QWebEngineView;

namespace Lyn {

// The lower part of a past course's card: the course report and the replay buttons, each with the
// reason it cannot be used. GUI thread only.
class CourseInfoHistoryBoxBottom : public CourseInfoBoxBottom {
    Q_OBJECT

public:
    static constexpr int kReasonToastMs = 1000;
    static constexpr int kReportWidth = 400;
    static constexpr int kReportHeight = 768;

    explicit CourseInfoHistoryBoxBottom(QWidget* parent = nullptr);

    void fillContent(QSharedPointer<const Lyn::CourseInfoObject> course) override;
    void redoBtmLayout();

    // A report is opened only over http(s) on the course service's hosts.
    static bool isAllowedReportUrl(const QUrl& url);

    QPushButton* reportButton() const { return m_reportBtn; }
    QPushButton* replayButton() const { return m_replayBtn; }
    QString reportAddress() const { return m_reportUrl; }
    QString reportTitle() const { return m_reportTitle; }
    QString reportMessage() const { return m_reportMsg; }
    QString replayMessage() const { return m_replayMsg; }

signals:
    void sigStartBtnClicked();
    // A report window was made (tests follow it).
    void reportWindowOpened(QWebEngineView* view);

public slots:
    void slotShowCourseReport();

private:
    QWidget* toastParent();

    QPushButton* m_reportBtn;
    QLabel* m_splitter;
    QPushButton* m_replayBtn;
    QString m_reportUrl;
    QString m_reportTitle;
    QString m_reportMsg;
    QString m_replayMsg;
};

}  // namespace Lyn
