/*
 * Turns one member record per row into the table's cell pictures. paint() takes the record from
 * the display role, picks the drawing by column and passes the hover flag on to the action cells.
 * Mouse moves reach editorEvent(), which moves m_hoverIndex, and paint() compares that with the
 * cell it draws. The rules for dashes here and for clickable cells in
 * UserListItemModel::IsItemClickable describe the same actions, so a change to one needs the
 * other. The praise count comes from PUserManager instead of the record.
 */
#include "ClassroomWindow/UserList/UserListItemDelegate.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QtMath>

#include "Base/Locale.h"
#include "ClassroomWindow/UserList/UserListItemModel.h"
#include "Common/ui/RORirode.h"
#include "model/user/PUserManager.h"

namespace Lyn {

namespace {

constexpr int kTextInset = 12;
// Counted from the cell's edge, not from the text: the nickname starts 12 in, so of these 19 about
// 7 remain between name and badge.
constexpr int kBadgeGap = 19;
constexpr int kBadgeWidth = 30;
constexpr int kBadgeHeight = 14;
constexpr int kBadgeRadius = 4;
constexpr int kBadgeSquare = 4;
constexpr int kBadgeFontPixels = 10;
constexpr int kLikesIconLeft = 30;
// The icon covers 30 to 50 from the cell's left, which leaves 4 before the count's area starts.
constexpr int kLikesTextInset = 54;
// Must cover the badge behind the name: 19 for the gap and 30 for the badge make 49, with 12 left
// over.
constexpr int kNicknameExtraWidth = 61;
constexpr int kAlignVCentred = Qt::AlignVCenter;  // 128

bool isAdmin(const Parlo::UserInfo& info) { return info.identity == UserListItemModel::kAdminIdentity; }
bool isAdminOrTeacher(const Parlo::UserInfo& info) {
    return info.identity == UserListItemModel::kAdminIdentity || info.identity == UserListItemModel::kTeacherIdentity;
}
bool hasBit(uint32_t bits, uint32_t bit) { return (bits & bit) != 0; }

QColor skinColour(const char* name) { return QColor(RORirode::getStyleColor(QString::fromLatin1(name))); }

const QColor& dashColour() {
    static const QColor colour = skinColour("#BDBDBD");
    return colour;
}

// The picture names must follow this pattern: mic_open with hover gives
// :/Image/UserList/mic_open_hover.png, and without hover the same name lacks the _hover part.
QString image(const char* name, bool hovered) {
    return QStringLiteral(":/Image/UserList/%1%2.png").arg(QLatin1String(name), hovered ? QStringLiteral("_hover") : QString());
}

}  // namespace

UserListItemDelegate::UserListItemDelegate(QWidget* parent) : QItemDelegate(parent) {}

// Has to be called before any cell shows, since paint() returns at once without a model. The
// member is a QPointer, so destroying the model stops the painting too.
void UserListItemDelegate::SetTableModel(QAbstractTableModel* model) { m_model = model; }

QPixmap UserListItemDelegate::loadPixmap(const QString& path) {
    // The size suffix keeps the scaled picture apart from an entry that other code may store in
    // the shared cache under the bare path.
    const QString key = path + QStringLiteral("_20x20");
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    QPixmap loaded(path);
    if (loaded.isNull()) return {};
    pixmap = loaded.scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void UserListItemDelegate::DrawPixmap(QPainter* painter, const QRect& rect, const QString& path) const {
    QPixmap pixmap = loadPixmap(path);
    if (pixmap.isNull()) return;
    const qreal ratio = qApp->devicePixelRatio();
    // The pixmap is sized in device pixels and then tagged with the ratio, so its layout size
    // stays the same: at ratio 1.5 it is 30 pixels wide and still fills 20 units.
    const int n = qRound(ratio * kIconSize);
    pixmap = pixmap.scaled(n, n, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    // Centred in the cell: one of 100 by 40 at (0, 0) gets its icon at (40, 10).
    const QRect target(rect.left() + (rect.width() - kIconSize) / 2, rect.top() + (rect.height() - kIconSize) / 2,
                       kIconSize, kIconSize);
    painter->drawPixmap(target, pixmap);
}

void UserListItemDelegate::DrawUnkownState(QPainter* painter, const QRect& rect) const {
    painter->save();
    // The square cap adds half the pen's width at both ends, so the visible dash is about 18 long
    // for a kDashWidth of 16.
    painter->setPen(QPen(dashColour(), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const int x = rect.left() + (rect.width() - kDashWidth) / 2;
    const int y = rect.top() + (rect.height() - 2) / 2;
    painter->drawLine(x, y, x + kDashWidth, y);
    painter->restore();
}

// Has no dash branch: the stage column offers its action for every listed member, on stage or off.
void UserListItemDelegate::DrawStageState(QPainter* painter, const QRect& rect, uint32_t bits, bool hovered) const {
    DrawPixmap(painter, rect, image(hasBit(bits, Parlo::UserStateStage) ? "stage_on" : "stage_off", hovered));
}

void UserListItemDelegate::DrawAuthorizeState(QPainter* painter, const QRect& rect, uint32_t bits,
                                              bool hovered) const {
    // Off stage the authorize bit is not shown, even if it is set; the cell is not clickable then
    // either.
    if (!hasBit(bits, Parlo::UserStateStage)) return DrawUnkownState(painter, rect);
    DrawPixmap(painter, rect, image(hasBit(bits, Parlo::UserStateAuth) ? "authorized" : "unauthorized", hovered));
}

void UserListItemDelegate::DrawMicState(QPainter* painter, const QRect& rect, uint32_t bits, bool hovered) const {
    if (!hasBit(bits, Parlo::UserStateStage)) return DrawUnkownState(painter, rect);
    DrawPixmap(painter, rect, image(hasBit(bits, Parlo::UserStateMic) ? "mic_open" : "mic_close", hovered));
}

void UserListItemDelegate::DrawBigHeadState(QPainter* painter, const QRect& rect, const Parlo::UserInfo& info,
                                            bool hovered) const {
    // The model lists admins and students, so this test and the model's isStudent() agree on which
    // rows have the action.
    if (isAdminOrTeacher(info)) return DrawUnkownState(painter, rect);
    const bool bigHead = hasBit(info.state_bits, Parlo::UserStateHead);
    const QString path = bigHead ? (hovered ? QStringLiteral(":/Image/UserList/btn_facetime_open_hover.png")
                                            : QStringLiteral(":/Image/UserList/btn_facetime_open_nor.png"))
                                 : (hovered ? QStringLiteral(":/Image/UserList/btn_facetime_hover.png")
                                            : QStringLiteral(":/Image/UserList/btn_facetime_nor.png"));
    DrawPixmap(painter, rect, path);
}

void UserListItemDelegate::DrawSpeakState(QPainter* painter, const QRect& rect, const Parlo::UserInfo& info,
                                          bool hovered) const {
    if (isAdminOrTeacher(info)) return DrawUnkownState(painter, rect);
    DrawPixmap(painter, rect,
               image(hasBit(info.state_bits, Parlo::UserStateChat) ? "allow_speak" : "prohibit_speak", hovered));
}

void UserListItemDelegate::DrawKickOut(QPainter* painter, const QRect& rect, const Parlo::UserInfo& info,
                                       bool hovered) const {
    if (isAdminOrTeacher(info)) return DrawUnkownState(painter, rect);
    DrawPixmap(painter, rect, image("kickout", hovered));
}

void UserListItemDelegate::DrawText(QPainter* painter, const QStyleOptionViewItem& option, const QString& text,
                                    const QFont& font, const QColor& colour, int leftInset) const {
    QStyleOptionViewItem copy(option);
    copy.displayAlignment = Qt::Alignment(kAlignVCentred);
    copy.font = font;
    // drawDisplay picks the colour group by the item's state and uses HighlightedText for selected
    // rows; setting all these combinations keeps the text's colour the same in each.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        copy.palette.setColor(group, QPalette::Text, colour);
        copy.palette.setColor(group, QPalette::HighlightedText, colour);
    }
    QRect textRect = option.rect;
    textRect.setLeft(textRect.left() + leftInset);
    drawDisplay(painter, copy, textRect, text);
}

void UserListItemDelegate::DrawRoleBadge(QPainter* painter, const QStyleOptionViewItem& option,
                                         const Parlo::UserInfo& info, const QFont& font) const {
    QString badge;
    if (info.identity == UserListItemModel::kTeacherIdentity) badge = Locale::Text("IDS_MAIN_SPEAKER");
    if (info.identity == UserListItemModel::kAdminIdentity) badge = Locale::Text("IDS_ASSISTANT");
    // Students have neither title and stop here, as does a role whose text comes back empty.
    if (badge.isEmpty()) return;
    QRect textRect = option.rect;
    textRect.setLeft(textRect.left() + kTextInset);
    // Must use the same font and text as the nickname drawn before, or the badge would overlap the
    // name or drift away from it. With w = 40 in a cell at 0 the badge starts at 59, and the name
    // ends near 52.
    const QRect bound = QFontMetrics(font).boundingRect(textRect, kAlignVCentred, QString::fromStdString(info.nick_name));
    const int w = bound.right() - bound.left();

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int x = option.rect.left() + w + kBadgeGap;
    const int y = option.rect.top() + (option.rect.height() - kBadgeHeight) / 2;
    const QRect badgeRect(x, y, kBadgeWidth, kBadgeHeight);
    const QColor fill = skinColour("#FF9C63");
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(badgeRect, kBadgeRadius, kBadgeRadius, Qt::AbsoluteSize);
    // Square top-left and bottom-right corners: the tab-like shape of the badge.
    painter->fillRect(QRect(x, y, kBadgeSquare, kBadgeSquare), fill);
    painter->fillRect(QRect(x + kBadgeWidth - kBadgeSquare, y + kBadgeHeight - kBadgeSquare, kBadgeSquare, kBadgeSquare),
                      fill);
    // The fill ran with no pen, and the text would be invisible without one.
    painter->setPen(skinColour("#FFFFFF"));
    QFont badgeFont;
    badgeFont.setPixelSize(kBadgeFontPixels);
    painter->setFont(badgeFont);
    painter->drawText(badgeRect, Qt::AlignCenter, badge);
    painter->restore();
}

// A count of zero or less has a single grey picture, so hovered changes nothing there.
void UserListItemDelegate::DrawGiveLikesState(int count, QPainter* painter, const QStyleOptionViewItem& option,
                                              bool hovered) const {
    QColor colour;
    QString path;
    if (count > 0) {
        colour = skinColour("#FFA900");
        path = hovered ? QStringLiteral("://style/svg/userlist/btn_likes_hover.svg")
                       : QStringLiteral("://style/svg/userlist/btn_likes_nor.svg");
    } else {
        colour = skinColour("#999999");
        path = QStringLiteral("://style/svg/userlist/btn_likes_none_hover.svg");
    }
    const QImage icon = RORirode::getSvgImage(path, QSize(0, 0), 0);  // the picture's own size
    // A picture that can't be loaded costs only the icon; the count is still drawn.
    if (!icon.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(icon);
        pixmap.setDevicePixelRatio(icon.devicePixelRatio());
        const QRect& rect = option.rect;
        painter->drawPixmap(QRect(rect.left() + kLikesIconLeft, rect.top() + (rect.height() - kIconSize) / 2, kIconSize,
                                  kIconSize),
                            pixmap);
    }
    painter->save();
    DrawText(painter, option, QString::number(count), option.font, colour, kLikesTextInset);
    painter->restore();
}

// Record cells bypass QItemDelegate::paint, so the model's background, foreground and alignment
// roles have no effect on them; colours and positions come from the draw methods.
void UserListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    if (!m_model) return;
    const QVariant record = index.data(Qt::DisplayRole);
    if (!record.canConvert<Parlo::UserInfo>()) return QItemDelegate::paint(painter, option, index);
    const Parlo::UserInfo info = record.value<Parlo::UserInfo>();
    const QFont cellFont = index.data(Qt::FontRole).value<QFont>();
    const bool hovered = index == m_hoverIndex;
    const QRect& rect = option.rect;
    switch (index.column()) {
        case UserListItemModel::GroupColumn:
            DrawText(painter, option, isAdmin(info) ? QStringLiteral("--") : QString::fromStdString(info.group_name),
                     option.font, skinColour("#2E3D4B"), kTextInset);
            break;
        case UserListItemModel::NickNameColumn:
            DrawText(painter, option, QString::fromStdString(info.nick_name), cellFont, skinColour("#2E3D4B"),
                     kTextInset);
            DrawRoleBadge(painter, option, info, cellFont);
            break;
        case UserListItemModel::StageColumn: DrawStageState(painter, rect, info.state_bits, hovered); break;
        case UserListItemModel::AuthorizeColumn: DrawAuthorizeState(painter, rect, info.state_bits, hovered); break;
        case UserListItemModel::MicColumn: DrawMicState(painter, rect, info.state_bits, hovered); break;
        case UserListItemModel::BigHeadColumn: DrawBigHeadState(painter, rect, info, hovered); break;
        case UserListItemModel::ChatColumn: DrawSpeakState(painter, rect, info, hovered); break;
        case UserListItemModel::MoveOutColumn: DrawKickOut(painter, rect, info, hovered); break;
        case UserListItemModel::LikesColumn: {
            if (isAdminOrTeacher(info)) {
                DrawUnkownState(painter, rect);
                break;
            }
            // A member the manager doesn't know counts as 0 likes. The model refreshes on a praise
            // change, which leads the view back here for the new count.
            const QSharedPointer<PUser> user = PUserManager::getInstance()->getUser(info.uid);
            DrawGiveLikesState(user ? user->getPraiseCount() : 0, painter, option, hovered);
            break;
        }
        default:
            QItemDelegate::paint(painter, option, index);
            break;
    }
}

QSize UserListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QItemDelegate::sizeHint(option, index);
    if (index.column() != UserListItemModel::NickNameColumn) return size;
    const QVariant record = index.data(Qt::DisplayRole);
    if (!record.canConvert<Parlo::UserInfo>()) return size;
    const QString nick = QString::fromStdString(record.value<Parlo::UserInfo>().nick_name);
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    const QRect bound = QFontMetrics(font).boundingRect(nick);
    // One spare unit per character is added to the measured width: a 4-character name with bounds
    // 27 apart asks for 27 + 4 + 61 = 92. The badge's room is reserved in every row, whatever the
    // role.
    size.setWidth(bound.right() - bound.left() + nick.size() + kNicknameExtraWidth);
    return size;
}

bool UserListItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (event->type() == QEvent::MouseMove) {
        auto* users = qobject_cast<UserListItemModel*>(model);
        if (users && users->IsItemClickable(index)) {
            // Emitted before the member changes, so a directly connected slot that calls
            // hoverIndex() still gets the old cell. Moving onto a cell that is not clickable keeps
            // the last hover; setInvaildHoverIndex() clears it.
            if (index != m_hoverIndex) emit mouseLeaveIndex(index, m_hoverIndex);
            m_hoverIndex = index;
        }
    }
    return QItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace Lyn
