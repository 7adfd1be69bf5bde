#pragma once

#include <QPointer>
#include <QStringList>
#include <QWebEngineView>

#include "Common/ui/PTInputTextWidget.h"

// The base of the program's web views. It logs the children the web engine adds and watches them
// (the page's child widget, not the view, gets the mouse), and carries a developer script console:
// a Control+Shift double click in the page opens a window whose text runs as script in the page.
// The console runs only in a debug build or when the program was started with "-debug".
class PWebEngineView : public QWebEngineView {
    Q_OBJECT
public:
    explicit PWebEngineView(QWidget* parent = nullptr);
    ~PWebEngineView() override;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Opens (creating it once) the script console, when the console is allowed.
    void showTestWidget();
    PTInputTextWidget* testWidget() const { return m_inputWidget.data(); }
    bool scriptConsoleEnabled() const { return m_scriptConsoleEnabled; }

    // Whether a program built so and started with these arguments may open the script console.
    static bool isScriptConsoleAllowed(bool debugBuild, const QStringList& arguments);

public slots:
    void onJSChanged(const QString& text);

protected:
    // Lets a derived view (or a test) switch the console off or on after construction.
    void setScriptConsoleEnabled(bool enabled) { m_scriptConsoleEnabled = enabled; }

private:
    QPointer<PTInputTextWidget> m_inputWidget;
    bool m_scriptConsoleEnabled = false;
};
