#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMutex>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>

namespace LynPdfTest {

// A PDF written with QPdfWriter: `pages` pages of `pointSize` points. Page i is white with its
// left half filled in colourOf(i), so a render shows whether the page was stretched onto the
// bitmap and which page it was.
bool writePdf(const QString& path, int pages, const QSizeF& pointSize = QSizeF(200, 300));
QColor colourOf(int page);

// A PDF assembled from raw objects (object 1 first) with a correct cross-reference table.
QByteArray assemblePdf(const QList<QByteArray>& objects, const QByteArray& trailerExtra = QByteArray());
// A well-formed PDF whose page tree is empty.
QByteArray noPagesPdf();
// Three pages of which the second is not a page object at all.
QByteArray damagedPagePdf();
// One blank page, encrypted with the standard handler (40-bit RC4) and a user password.
QByteArray passwordPdf(const QByteArray& userPassword, const QByteArray& ownerPassword);

bool writeBytes(const QString& path, const QByteArray& bytes);

// Collects the library's log lines while it lives (from any thread).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        QtMsgType type;
        QString text;
    };
    QList<Line> lines() const;
    // Lines containing the text, optionally of one type only.
    int count(const QString& text) const;
    int count(const QString& text, QtMsgType type) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static std::atomic<LogCapture*> s_current;
    mutable QMutex m_mutex;
    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};

}  // namespace LynPdfTest
