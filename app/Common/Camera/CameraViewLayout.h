#pragma once

#include <QBoxLayout>
#include <QFrame>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QSize>

namespace Lyn {

class PeerView;

// The row of the camera strip: tiles and, for every tile away on the canvas, a seat that keeps its
// place, all in the order of their strip positions, so a tile that comes back finds its old place.
// GUI thread only.
class CameraViewLayout : public QObject {
public:
    class PeerViewPlaceholder;

    explicit CameraViewLayout(QWidget* parent);

    void insertPeerViewWidget(int index, QWidget* widget);
    void addPeerViewWidget(QWidget* widget);
    bool removePeerViewWidget(QWidget* widget);
    void insertPeerViewWidgetForPosition(int position, QWidget* widget);
    void replacePeerViewToPlaceholder(QPointer<PeerView> view, bool hide);
    void addPlaceholder(QPointer<PeerView> view, bool hide);
    PeerViewPlaceholder* createNewPlaceholder(const QSize& size, QPointer<PeerView> view);
    void replacePlaceholderTo(QPointer<PeerView> view);
    void addPeerViewToPlaceholder(QPointer<PeerView> view);
    void removePlaceholder(uint32_t uid);
    QPoint getPlaceholderPos(uint32_t uid) const;
    void updateTeacherPlaceHolder(uint32_t uid);
    // The teacher left while the head tile was away: its seat goes back under the default id.
    void restoreTeacherPlaceHolder(uint32_t uid);
    void showPlaceHolderBorder(uint32_t uid);
    void hidePlaceHolderBorder(uint32_t uid);
    void setPlaceHolderVisible(uint32_t uid, bool visible);
    void setDirection(QBoxLayout::Direction direction);
    void adjustPeerViews();

    PeerViewPlaceholder* placeholder(uint32_t uid) const { return m_placeholders.value(uid); }
    bool contains(QWidget* widget) const { return m_widgets.contains(widget); }
    // The row's widgets in order (tests and the driver read it).
    QList<QWidget*> rowWidgets() const;

private:
    QBoxLayout* m_outer = nullptr;
    QBoxLayout* m_row = nullptr;
    QSet<QWidget*> m_widgets;
    QMap<uint32_t, PeerViewPlaceholder*> m_placeholders;
    bool m_replacing = false;
};

// The empty place of a tile that is on the canvas; its orange frame lights while the tile hovers over
// the strip.
class CameraViewLayout::PeerViewPlaceholder : public QFrame {
    Q_OBJECT
public:
    explicit PeerViewPlaceholder(QWidget* parent);

    void setBorderEnabled(bool enabled);
    bool borderEnabled() const { return m_border; }
    int position = 0;
    uint32_t uid = 0;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool m_border = false;
};

}  // namespace Lyn
