#pragma once
// Shared fixture of the canvas tests: the session bridge over the recording fake facade with a chosen
// role (facade and member list agree), helpers that build the room's courseware records, and the
// key-value writes the canvas made, decoded.
#include <QColor>
#include <QMap>
#include <QSizeF>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <memory>
#include <utility>

#include "BoardTestSupport.h"
#include "ClassroomWindow/ClassMode.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {
class CanvasView;
class CoursewareBaseWidget;
class CWMetaSyncCmd;
}  // namespace Lyn

namespace CanvasTest {

using BoardTest::Role;
using Cmd = std::shared_ptr<Lyn::BaseCmd>;

class CanvasFixture : public BoardTest::BoardFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The role on the facade and in the member list; the canvas's rights follow for `canvas`.
    void becomes(Role role);
    void applyRights(Lyn::CanvasView* canvas, Role role);

    // Key-value writes and deletions the canvas asked for, in order.
    QVector<std::pair<unsigned, Cmd>> kvSets() const;
    QVector<unsigned> kvDeletes() const;
    void clearCalls();

    Role m_role = Role::Teacher;
};

// The string table the canvas's texts come from, loaded once per binary.
void loadStrings();
// Opens courseware id by its meta record, as the room would, and returns its view (null when refused).
Lyn::CoursewareBaseWidget* openMeta(Lyn::CanvasView* canvas, int id, int zorder,
                                    Lyn::CoursewareType type = Lyn::CW_BOARD, quint32 flags = 0);
// The texts of the toasts shown anywhere under root.
QStringList toastTexts(const QWidget* root);

// A live canvas of kind View (a test may widen its access) in a host window of its own, 1600 x 900,
// the way the class window holds it; toasts and boxes land under the host.
template <class View>
class HostedCanvasFixture : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        loadStrings();
        host = std::make_unique<QWidget>();
        host->resize(1600, 900);
        canvas = new View(Lyn::ClassModeLive, host.get());
        canvas->resize(1600, 900);
    }
    void TearDown() override {
        host.reset();
        CanvasFixture::TearDown();
    }
    Lyn::CoursewareBaseWidget* openMeta(int id, int zorder, Lyn::CoursewareType type = Lyn::CW_BOARD,
                                        quint32 flags = 0) {
        return CanvasTest::openMeta(canvas, id, zorder, type, flags);
    }
    QStringList toasts() const { return toastTexts(host.get()); }

    std::unique_ptr<QWidget> host;
    View* canvas = nullptr;
};

std::shared_ptr<Lyn::CWMetaSyncCmd> meta(int id, int zorder, Lyn::CoursewareType type, const QString& name,
                                         quint32 flags = 0, const QString& netPath = QString(),
                                         const QString& url = QString());
// A board-position state of a board courseware.
Cmd mainView(int id, int zorder, int pos, int syncType = 0);
// A PDF-kind state (its sub-kind only).
Cmd pdfState(int id, int zorder, int syncType = 0);
// A text object on a board, created by creator.
Cmd boardText(int cwId, int objectId, quint32 creator, const QString& text = QStringLiteral("hi"));
Cmd total(int maxId);

// The colour of a test document's page, and the document: `pages` landscape 16:9 pages (480 x 270
// points), each filled with its colour and carrying its 1-based number, as dir/book.pdf.
QColor pageColour(int page);
QString writePdf(const QString& dir, int pages);
// The same at path with one page of each size (in points), the first page's size first.
QString writePdf(const QString& path, const QVector<QSizeF>& pageSizes);

}  // namespace CanvasTest

namespace CanvasTest {

// The room's key-value store as the recording facade saw the canvas write it, and the dispatch the class
// window makes of it: the whole store at join, single changes live.
class RoomStore {
public:
    struct Op {
        bool set = true;
        unsigned key = 0;
        QByteArray value;
    };
    // Takes the writes and deletions made since the last call into the store, and returns them.
    QVector<Op> capture(SkyvaneTest::FakeZoneFrame* fake);
    // The join call of a canvas over the current store.
    void join(Lyn::CanvasView* canvas) const;
    static void apply(Lyn::CanvasView* canvas, const QVector<Op>& ops);
    const QMap<unsigned, QByteArray>& entries() const { return m_entries; }

private:
    QMap<unsigned, QByteArray> m_entries;
    size_t m_seen = 0;
};

}  // namespace CanvasTest
