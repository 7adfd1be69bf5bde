#pragma once

#include <QFrame>
#include <QPointer>

#include "Common/ui/PUClickeWidget.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QSpacerItem;

namespace Lyn {

class CustomLineEdit;

// The dark page bar of paged courseware: previous, the page number, the total, next and, for the
// teacher, the switch that makes the members follow the teacher's paging. It holds the display state
// only; the view that owns it turns the pages and syncs them. Away from the pointer it fades to 30 %.
class PageToolbarView : public QFrame {
    Q_OBJECT

public:
    static constexpr int kFadeMs = 150;
    static constexpr double kFadedOpacity = 0.3;

    explicit PageToolbarView(QWidget* parent = nullptr);

    bool setTotalPage(int total);
    bool setCurrentPage(int page);
    void setSyncSlide(bool on);
    void setSyncSlideVisible(bool visible);

    int getTotalPage() const { return m_total; }
    int getCurrentPage() const { return m_current; }
    bool isSyncSlide() const { return m_syncSlide; }
    QPushButton* getPreviousButton() const { return m_previous; }
    QPushButton* getNextButton() const { return m_next; }
    PUClickeWidget* getSyncSlideButton() const { return m_syncSwitch; }
    PUClickeWidget* getSyncSlideImage() const { return m_syncImage; }
    CustomLineEdit* getPageEdit() const { return m_edit; }
    QLabel* getTotalLabel() const { return m_totalLabel; }
    double opacity() const;
    // The picture the switch shows now (the on or the off picture; empty before one was set).
    QString syncImagePath() const { return m_syncImagePath; }

public slots:
    void OnPreClicked();
    void OnNextClicked();

signals:
    void currentPageChanged(int page);
    void sigSyncSlideChanged(int syncType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void turnTo(int page);
    void onReturnPressed();
    void onSyncSwitchClicked();
    void showSyncImage(bool on);
    void focusParent();

    int m_total = 0;
    int m_current = 0;
    QLabel* m_totalLabel = nullptr;
    CustomLineEdit* m_edit = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPointer<PUClickeWidget> m_syncSwitch;
    QPointer<PUClickeWidget> m_syncImage;
    QLabel* m_syncLabel = nullptr;
    QString m_onImage;
    QString m_offImage;
    QString m_syncImagePath;
    bool m_syncSlide = true;
    QSpacerItem* m_syncSpacer = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPropertyAnimation* m_showAnimation = nullptr;
    QPropertyAnimation* m_fadeAnimation = nullptr;
};

}  // namespace Lyn
