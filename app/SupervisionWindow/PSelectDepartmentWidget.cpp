#include "SupervisionWindow/PSelectDepartmentWidget.h"

#include <QHash>
#include <QLayout>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/PColumnModel.h"
#include "Common/ui/PColumnView.h"
#include "Common/ui/PColumnsNoteItemDelegate.h"
#include "ui_PSelectDepartmentWidget.h"

namespace {

using Node = PColumnModel::Node;

bool isRootParent(int parentId) { return parentId == 0 || parentId == 1; }

// Whether child is node itself or one of its ancestors.
bool isAncestorOrSelf(const Node* child, const Node* node) {
    for (const Node* step = node; step; step = step->parent) {
        if (step == child) return true;
    }
    return false;
}

// Cuts every branch below maxDepth levels under root; the cut nodes go with their subtrees.
void pruneDeeperThan(Node* root, int maxDepth) {
    QList<QPair<Node*, int>> pending{{root, 0}};
    while (!pending.isEmpty()) {
        const QPair<Node*, int> entry = pending.takeLast();
        Node* node = entry.first;
        if (entry.second == maxDepth && !node->children.isEmpty()) {
            RUV_LOG_WARNING(QStringLiteral("dept tree too deep, cut below=%1").arg(RuvDebugString(node->text)));
            qDeleteAll(node->children);
            node->children.clear();
            continue;
        }
        for (Node* child : node->children) pending.append({child, entry.second + 1});
    }
}

}  // namespace

PSelectDepartmentWidget::PSelectDepartmentWidget(const QVector<Lyn::DeptInfo>& depts, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::PSelectDepartmentWidget) {
    qRegisterMetaType<Lyn::DeptInfo>("Lyn::DeptInfo");
    m_ui->setupUi(this);
    m_view = new PColumnView(this);
    m_delegate = new PColumnsNoteItemDelegate(this);
    m_view->setItemDelegate(m_delegate);
    m_view->setResizeGripsVisible(false);
    m_view->setColumnViewDefaultWidth(kColumnWidth);
    m_view->setMaximumHeight(kViewMaxHeight);
    m_ui->verticalLayout->addWidget(m_view);

    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget{background:transparent}"));

    connect(m_view, &PColumnView::sigColumnChanged, this, &PSelectDepartmentWidget::onColumnChanged);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &PSelectDepartmentWidget::onColumnViewItemDoubleClicked);
    connect(m_view, &QAbstractItemView::clicked, this, &PSelectDepartmentWidget::onIndexClicked);

    m_model = createModel(depts);
    if (m_model) {
        m_model->setParent(this);
        m_view->setModel(m_model);
        // The first column opens as if its entry had been pressed: the root chosen, its children shown.
        m_view->doUpdateIndex(m_model->currentIndex());
    }

    m_ui->btn_cancel->setText(Lyn::Locale::Text("IDS_CANCEL"));
    m_ui->btn_ok->setText(Lyn::Locale::Text("IDS_CONFIRM"));
    m_ui->widget_btn->hide();
}

PSelectDepartmentWidget::~PSelectDepartmentWidget() = default;

PColumnModel* PSelectDepartmentWidget::createModel(const QVector<Lyn::DeptInfo>& depts) {
    for (const Lyn::DeptInfo& dept : depts) RUV_LOG_INFO(QStringLiteral("obj=%1").arg(dept.toLogString()));

    // One node per department id; a repeated id would make two nodes answer for one department.
    QHash<int, Node*> nodes;
    QList<Node*> created;
    QList<const Lyn::DeptInfo*> kept;
    Node* root = nullptr;
    for (const Lyn::DeptInfo& dept : depts) {
        if (nodes.contains(dept.dept_id)) {
            RUV_LOG_WARNING(QStringLiteral("repeated dept_id refused:obj=%1").arg(dept.toLogString()));
            continue;
        }
        auto* node = new Node;
        node->id = dept.dept_id;
        node->text = dept.dept_name;
        nodes.insert(dept.dept_id, node);
        created << node;
        kept << &dept;
        if (isRootParent(dept.parent_id)) {
            if (root) root->isCurrent = false;
            node->isCurrent = true;
            root = node;
        }
    }

    for (int i = 0; i < kept.size(); ++i) {
        const Lyn::DeptInfo& dept = *kept.at(i);
        Node* node = created.at(i);
        Node* parentNode = nodes.value(dept.parent_id, nullptr);
        if (!parentNode) {
            RUV_LOG_INFO(QStringLiteral("depat parent is invalid:obj=%1").arg(dept.toLogString()));
            continue;
        }
        if (node == root) {
            RUV_LOG_WARNING(QStringLiteral("root link refused:obj=%1").arg(dept.toLogString()));
            continue;
        }
        if (isAncestorOrSelf(node, parentNode)) {
            RUV_LOG_WARNING(QStringLiteral("cyclic dept link refused:obj=%1").arg(dept.toLogString()));
            continue;
        }
        node->parent = parentNode;
        node->row = parentNode->children.size();
        parentNode->children.append(node);
    }

    // Every top node other than the root takes its subtree with it.
    QList<Node*> outside;
    for (Node* node : qAsConst(created)) {
        if (!node->parent && node != root) outside << node;
    }
    created.clear();
    qDeleteAll(outside);

    RUV_LOG_INFO(QStringLiteral("===="));
    if (root) {
        pruneDeeperThan(root, kMaxDepth);
        RUV_LOG_INFO(QStringLiteral("rootNode->children.count()=%1").arg(root->children.size()));
    }
    return root ? new PColumnModel(root) : nullptr;
}

Lyn::DeptInfo PSelectDepartmentWidget::getCurrentInfo() const {
    Lyn::DeptInfo info;
    info.dept_id = -1;
    info.parent_id = -1;
    if (!m_model) return info;
    const QModelIndex current = m_model->currentIndex();
    if (!current.isValid()) return info;
    info.dept_id = current.data(PColumnModel::IdRole).toInt();
    info.dept_name = current.data(Qt::DisplayRole).toString();
    return info;
}

QList<int> PSelectDepartmentWidget::getSelectedIds() const {
    QList<int> ids;
    if (m_model) {
        for (const QVariant& id : m_model->getCurrentChildrenIds()) ids << id.toInt();
    }
    RUV_LOG_INFO(QStringLiteral("ids=%1").arg(Ruv::listToLogString(ids)));
    return ids;
}

void PSelectDepartmentWidget::on_btn_ok_clicked() {
    close();
    emit sigDeptSelected(getCurrentInfo());
}

void PSelectDepartmentWidget::on_btn_cancel_clicked() { close(); }

void PSelectDepartmentWidget::onColumnChanged(int level) {
    Q_UNUSED(level);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

void PSelectDepartmentWidget::onColumnViewItemDoubleClicked(const QModelIndex& index) {
    Q_UNUSED(index);
    close();
    emit sigDeptSelected(getCurrentInfo());
}

void PSelectDepartmentWidget::onIndexClicked(const QModelIndex& index) {
    Q_UNUSED(index);
    emit sigDeptSelected(getCurrentInfo());
}
