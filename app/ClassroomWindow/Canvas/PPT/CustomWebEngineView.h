#pragma once

#include <QLabel>
#include <QMovie>
#include <QPointer>

#include "Common/ui/PWebEngineView.h"

class QContextMenuEvent;

namespace Lyn {

class CustomWebEnginePage;

// The web view of every courseware web page: our own loading animation while a page loads, failed loads
// in the log, the death of the page's render process passed on to the owner, and no context menu (the
// owner gets a signal instead). It takes no dropped content.
class CustomWebEngineView : public PWebEngineView {
    Q_OBJECT
public:
    static constexpr int kLoadingSize = 90;

    explicit CustomWebEngineView(QWidget* parent = nullptr);
    ~CustomWebEngineView() override;

    CustomWebEnginePage* customPage() const;
    QLabel* loadingLabel() const { return m_loadingLabel.data(); }
    QMovie* loadingMovie() const { return m_loadingMovie.data(); }

signals:
    void signal_contexMenuEvent();
    void signal_webProcessTerminated();

public slots:
    void showLoadingView();
    void onLoadFinished();
    void onLoadProgressChanged(int progress);
    void onLoadFinishedResult(bool ok);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void hideLoadingView();

    QPointer<QLabel> m_loadingLabel;
    QPointer<QMovie> m_loadingMovie;
};

}  // namespace Lyn
