#pragma once

#include <QObject>

#include <functional>

namespace Lyn {

// Runs a callback once, at the first successful transfer after listen() (a page reloads itself when
// the network is back), unless cancel() came first, and forwards the client's fatal 401 signal.
class NetStatusListener : public QObject {
    Q_OBJECT

public:
    explicit NetStatusListener(const std::function<void()>& callback, QObject* parent = nullptr);

    void listen() { m_listening = true; }
    // The page asks again by itself: that request's own answer must not run the callback too.
    void cancel() { m_listening = false; }
    bool isListening() const { return m_listening; }

signals:
    void httpFatalErrorOccurred();

public slots:
    void slotNetStatusChanged(int stateCdoe);

private:
    bool m_listening = false;
    std::function<void()> m_callback;
};

}  // namespace Lyn
