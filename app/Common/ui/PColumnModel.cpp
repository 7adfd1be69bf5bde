/*
 * Serves a caller-built node tree to Qt's views, with the root itself as the one top-level row. An
 * index carries its Node pointer, so nodeOf() gets back from an index to the tree. The choice
 * lives in the nodes' isCurrent flags: setData() writes them, data() turns them into colours and
 * roles, and currentIndex() and getCurrentChildrenIds() find the chosen node by searching from the
 * root.
 */
#include "Common/ui/PColumnModel.h"

#include <QColor>
#include <QFont>
#include <QSize>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"

namespace {

// Look of an entry, as default-skin colours translated through the skin.
const QString kCurrentBackground = QStringLiteral("#5A5E64");
const QString kNormalBackground = QStringLiteral("#00000000");
const QString kCurrentForeground = QStringLiteral("#03B5AD");
const QString kNormalForeground = QStringLiteral("#FFFFFF");
const QString kNoNodeForeground = QStringLiteral("#00000000");
constexpr int kFontPixelSize = 12;
constexpr int kEntryWidth = 50;
constexpr int kEntryHeight = 30;

QColor skinColor(const QString& name) { return QColor(RORirode::getStyleColor(name)); }

using Node = PColumnModel::Node;

// Pre-order search: each node before its children, children in order.
const Node* findCurrent(const Node* node) {
    if (!node) return nullptr;
    if (node->isCurrent) return node;
    for (const Node* child : node->children) {
        if (const Node* found = findCurrent(child)) return found;
    }
    return nullptr;
}

void collectIds(const Node* node, QList<QVariant>& ids) {
    ids << node->id;
    for (const Node* child : node->children) collectIds(child, ids);
}

}  // namespace

// Deleting the root frees the whole tree, since each node deletes its children in turn. A node
// must therefore hang under one parent only.
PColumnModel::Node::~Node() { qDeleteAll(children); }

// Looks down to any depth: in a chain A, B, C with C current, A and B return true and C returns
// false.
bool PColumnModel::Node::isCurrentChild() const {
    for (const Node* child : children) {
        if (child->isCurrent || child->isCurrentChild()) return true;
    }
    return false;
}

PColumnModel::PColumnModel(Node* root, QObject* parent) : QAbstractItemModel(parent), m_root(root) {}

PColumnModel::~PColumnModel() { delete m_root; }

PColumnModel::Node* PColumnModel::nodeOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex PColumnModel::index(int row, int column, const QModelIndex& parent) const {
    if (!m_root) return QModelIndex();
    if (Node* node = nodeOf(parent)) {
        // A row outside the children list gives an invalid index instead of reading past its end.
        if (row >= 0 && row < node->children.size()) return createIndex(row, column, node->children.at(row));
        return QModelIndex();
    }
    return createIndex(row, column, m_root);
}

QModelIndex PColumnModel::parent(const QModelIndex& index) const {
    Node* node = nodeOf(index);
    // The root has no parent node, so its index reports no parent, which is what makes it the top
    // level.
    if (!node || !node->parent) return QModelIndex();
    // The row comes from the parent node's own field. It must match that node's place among its
    // siblings, or this index would not compare equal to the one index() made for the same node.
    return createIndex(node->parent->row, 0, node->parent);
}

int PColumnModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return m_root ? 1 : 0;
    Node* node = nodeOf(parent);
    return node ? node->children.size() : 0;
}

int PColumnModel::columnCount(const QModelIndex& parent) const { return (nodeOf(parent) || m_root) ? 1 : 0; }

QVariant PColumnModel::data(const QModelIndex& index, int role) const {
    const Node* node = nodeOf(index);
    switch (role) {
        case Qt::DisplayRole:
            return node ? QVariant(node->text) : QVariant(QString());
        case Qt::FontRole: {
            QFont font;
            font.setPixelSize(kFontPixelSize);
            return font;
        }
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::BackgroundRole:
            return skinColor(node && node->isCurrent ? kCurrentBackground : kNormalBackground);
        case Qt::ForegroundRole:
            if (!node) return skinColor(kNoNodeForeground);
            // Ancestors of the chosen node share its text colour but not its background: with a
            // leaf chosen under B, B's text changes while the pill colour marks the leaf alone.
            return skinColor(node->isCurrent || node->isCurrentChild() ? kCurrentForeground : kNormalForeground);
        case Qt::SizeHintRole:
            return QSize(kEntryWidth, kEntryHeight);
        case IdRole:
            return node ? node->id : QVariant(QString());
        case IsCurrentRole:
            return node ? node->isCurrent : false;
        case IsCurrentChildRole:
            return node ? node->isCurrentChild() : false;
        case HasChildrenRole:
            return node ? !node->children.isEmpty() : false;
        default:
            return QString();
    }
}

bool PColumnModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role == Qt::EditRole) {
        // Changes this one node and clears no other. Whoever moves the choice must also clear the
        // old node, or findCurrent() keeps returning the flagged node it meets first.
        if (Node* node = nodeOf(index)) node->isCurrent = value.toBool();
    }
    // The flags are the picker's own bookkeeping: nothing is emitted, the view repaints what it moved.
    return QAbstractItemModel::setData(index, value, role);
}

QModelIndex PColumnModel::currentIndex() const {
    const Node* node = findCurrent(m_root);
    if (!node) return QModelIndex();
    RUV_LOG_INFO(QStringLiteral("node->text=%1").arg(RuvDebugString(node->text)));
    // The search hands out a const node, but an index stores a mutable pointer, through which
    // setData() later writes the flag.
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QList<QVariant> PColumnModel::getCurrentChildrenIds() const {
    QList<QVariant> ids;
    // If node 2 is current and has children 4 and 5, the list is 2, 4, 5. With no current node it
    // stays empty.
    if (const Node* node = findCurrent(m_root)) collectIds(node, ids);
    return ids;
}
