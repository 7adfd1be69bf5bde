#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QSignalSpy>

#include <memory>
#include <vector>

#include "Http/Global/HttpReply.h"

namespace SkyvaneCourseTest {

// Every reply object that the event loop deletes while it exists: the deferred deletion passes the
// application's event filters on its way to the reply.
class ReplyDeletions : public QObject {
public:
    ReplyDeletions() { QCoreApplication::instance()->installEventFilter(this); }
    ~ReplyDeletions() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count() const { return m_replies.size(); }
    bool allGone() const {
        for (const QPointer<Lyn::HttpReply>& reply : m_replies) {
            if (reply) return false;
        }
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DeferredDelete) {
            if (auto* reply = qobject_cast<Lyn::HttpReply*>(watched)) m_replies << reply;
        }
        return false;
    }

private:
    QList<QPointer<Lyn::HttpReply>> m_replies;
};

// One spy on every signal an object declares, so a test sees which ones came.
class AllSignals {
public:
    explicit AllSignals(QObject* object) {
        const QMetaObject* meta = object->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal) continue;
            m_spies.push_back({method.name(), std::make_unique<QSignalSpy>(object, method)});
        }
    }
    int total() const {
        int n = 0;
        for (const auto& spy : m_spies) n += spy.second->count();
        return n;
    }
    // The emissions of the signal of that name (empty when none or no such signal).
    QList<QList<QVariant>> of(const QByteArray& name) const {
        for (const auto& spy : m_spies) {
            if (spy.first == name) return *spy.second;
        }
        return {};
    }
    QByteArrayList emitted() const {
        QByteArrayList names;
        for (const auto& spy : m_spies) {
            if (!spy.second->isEmpty()) names << spy.first;
        }
        return names;
    }

private:
    std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> m_spies;
};

}  // namespace SkyvaneCourseTest
