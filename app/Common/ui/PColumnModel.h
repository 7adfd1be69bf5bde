#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QVariant>

// An item model over a caller-built tree whose top level is the root node itself. The chosen node is
// marked in the tree (each node's isCurrent flag); the model owns the whole tree.
class PColumnModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // Roles the column picker's delegate reads besides Qt's own.
    enum Role {
        IdRole = Qt::UserRole + 1,              // 257: the node's id
        IsCurrentRole = Qt::UserRole + 2,       // 258: the node is the chosen one
        IsCurrentChildRole = Qt::UserRole + 3,  // 259: a node below it is the chosen one
        HasChildrenRole = Qt::UserRole + 4,     // 260: the node has children
    };

    // One node. The caller keeps parent, row and children consistent; a node owns its children.
    struct Node {
        Node() = default;
        ~Node();
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        // True when any node below this one (not this one itself) is current.
        bool isCurrentChild() const;

        QVariant id;
        QString text;
        Node* parent = nullptr;
        int row = 0;
        bool isCurrent = false;
        QList<Node*> children;
    };

    // Takes ownership of root (may be null).
    explicit PColumnModel(Node* root, QObject* parent = nullptr);
    ~PColumnModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The first current node, searching from the root, each node before its children.
    QModelIndex currentIndex() const;
    // The first current node's id followed by the ids of every node below it (same order).
    QList<QVariant> getCurrentChildrenIds() const;

private:
    static Node* nodeOf(const QModelIndex& index);

    Node* m_root = nullptr;
};
