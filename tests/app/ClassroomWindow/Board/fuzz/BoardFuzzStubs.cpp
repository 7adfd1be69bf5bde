// What the board asks of the rest of the program, answered as a program outside any class would: the
// session bridge has no facade (nobody is a teacher, no object id block is asked for), the skin's
// colours are the names themselves and no tablet pen is near. The bridge's operations and events are
// the real ones; only its life cycle (ZoneFrameWrapper.cpp, which would load the session library and
// start the run log) is replaced. What only a room would reach (usage events, a member's log text)
// stops the run if it is ever called.
#include <QDebug>
#include <QImage>
#include <QWidget>
#include <cstdlib>

#include "Common/GlobalConfig.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/RORirode.h"
#include "Http/Statistic/Statistic.h"

namespace Lyn {

ZoneFrameWrapper* ZoneFrameWrapper::s_instance = nullptr;

ZoneFrameWrapper::ZoneFrameWrapper(QObject* parent) : QObject(parent) {}

ZoneFrameWrapper::~ZoneFrameWrapper() = default;

ZoneFrameWrapper* ZoneFrameWrapper::GetInstance() {
    if (!s_instance) s_instance = new ZoneFrameWrapper(nullptr);
    return s_instance;
}

bool ZoneFrameWrapper::localUser(Parlo::UserInfo&) const { return false; }

bool ZoneFrameWrapper::IsSelfTeacher() { return false; }

// Nobody is in a room: no member is known.
bool ZoneFrameWrapper::GetUserInfo(uint, Parlo::UserInfo&) { return false; }

Statistic* Statistic::GetInstance() { std::abort(); }
void Statistic::PostEvent(const EventData&) { std::abort(); }

bool GlobalConfig::isTabletEntered() { return false; }

}  // namespace Lyn

QString RORirode::getStyleColor(const QString& name) { return name; }
QString RORirode::getSourcePath(const QString& path) { return path; }
void RORirode::setWidgetSize(QWidget* widget, const QSize& size) { widget->resize(size); }
void RORirode::setObjectNameWidthUpdateStyle(QWidget* widget, const QString& name) { widget->setObjectName(name); }
QImage RORirode::getSvgImage(const QString&, const QSize& size, int) { return QImage(size, QImage::Format_ARGB32); }
QImage RORirode::getImage(const QString&, const QSize& size) { return QImage(size, QImage::Format_ARGB32); }

namespace Parlo {

QDebug operator<<(QDebug, const UserInfo&) { std::abort(); }

}  // namespace Parlo
